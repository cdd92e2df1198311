// The exported functions of the seventy sources of the flow, thermal,
// magnetic and velocity-force domains: per member a prepare and a transient
// simulate function, per kind the DC, DC-offset and AC simulate functions.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// The ten kinds.
#define FLOW_VELOCITY_SOURCE_KINDS(X) X(P) X(Q) X(T) X(H) X(MMF) X(FLUX) X(V_TR) X(F_TR) X(V_ROT) X(F_ROT)

// The six waveform suffixes with their Waveform enumerators.
#define SOURCE_WAVEFORMS(X, K) \
    X(K, PULSE, Pulse) X(K, TRIANG, Triang) X(K, TRAPEZ, Trapez) X(K, SINE, Sine) X(K, ST_RISE, StRise) \
    X(K, ST_FALL, StFall)

#define DECLARE_SOURCE_MEMBER(K, SUFFIX, W)                      \
    DOMAINS_EXPORT long Prepare_##K##SUFFIX(CModUser* u);        \
    DOMAINS_EXPORT long Simulate_##K##SUFFIX(CModUser* u);

#define DECLARE_SOURCE_KIND(K)                                   \
    DOMAINS_EXPORT long Prepare_##K(CModUser* u);                \
    DOMAINS_EXPORT long Simulate_##K(CModUser* u);               \
    DOMAINS_EXPORT long Simulate_##K##_DC(CModUser* u);          \
    DOMAINS_EXPORT long Simulate_##K##_DC_OFF(CModUser* u);      \
    DOMAINS_EXPORT long Simulate_##K##_AC(CModUser* u);          \
    SOURCE_WAVEFORMS(DECLARE_SOURCE_MEMBER, K)

FLOW_VELOCITY_SOURCE_KINDS(DECLARE_SOURCE_KIND)

// Low-pressure check of the flow sources.
DOMAINS_EXPORT long Validate_BASIC_HYD(CModUser* u);
