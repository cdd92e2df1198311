// Each exported source function forwards to the one implementation with its
// kind and waveform.
#include "SourceFunctions.h"

#include "SourceKind.h"

using namespace domains;

// Each member gets a prepare and a transient simulate that pass its kind record and waveform to
// the shared implementation. For example, PSINE passes kSourceP and Waveform::Sine.
#define DEFINE_SOURCE_MEMBER(K, SUFFIX, W)                                                                   \
    DOMAINS_EXPORT long Prepare_##K##SUFFIX(CModUser* u) { return PrepareSource(u, kSource##K, Waveform::W); } \
    DOMAINS_EXPORT long Simulate_##K##SUFFIX(CModUser* u) { return SimulateSource(u, kSource##K, Waveform::W); }

// The empty suffix gives the constant member the kind's own names, such as Prepare_P. The DC pair
// differ only in the parameter they read.
#define DEFINE_SOURCE_KIND(K)                                                                                 \
    DEFINE_SOURCE_MEMBER(K, , Constant)                                                                       \
    DOMAINS_EXPORT long Simulate_##K##_DC(CModUser* u) { return SimulateSourceDC(u, kSource##K, "VALUE"); }  \
    DOMAINS_EXPORT long Simulate_##K##_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSource##K, "OFF"); } \
    DOMAINS_EXPORT long Simulate_##K##_AC(CModUser* u) { return SimulateSourceAC(u, kSource##K); }           \
    SOURCE_WAVEFORMS(DEFINE_SOURCE_MEMBER, K)

// Ten kinds with seven members each give 140 member functions, plus 30 functions shared per kind.
FLOW_VELOCITY_SOURCE_KINDS(DEFINE_SOURCE_KIND)
