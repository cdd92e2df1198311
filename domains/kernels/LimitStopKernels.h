// Limit-stop kernels BASIC_LIMIT (position-force: pins carry positions) and
// BASIC_LIMIT2 (velocity-force: pins carry velocities), their 56-byte DC
// hand-over record, and the stamp of the velocity-force spacer.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Exported: bound by the catalogue as the limit stops' own functions.
DOMAINS_EXPORT long Initialize_BASIC_LIMIT(CModUser* u);
DOMAINS_EXPORT long Validate_BASIC_LIMIT(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_LIMIT_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_LIMIT2(CModUser* u);
DOMAINS_EXPORT long Validate_BASIC_LIMIT2(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_LIMIT2_DC(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_LIMIT2_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_LIMIT2_AC(CModUser* u);

namespace domains {

// Contact state "FLAG": free, beyond the upper limit, beyond the lower one.
inline constexpr double kFree = 0.0;
inline constexpr double kUpperStop = 1.0;
inline constexpr double kLowerStop = 2.0;

// Position-force stop, spring rate C and damping B: x0, x1 pin positions;
// in transient x2 is the relative velocity. The models write "UL" and "LL"
// before each call.
long Simulate_BASIC_LIMIT(CModUser* u, double C, double B);
long Simulate_BASIC_LIMIT_DC(CModUser* u, double C);
long Initialize_BASIC_LIMIT_AC(CModUser* u);
long Simulate_BASIC_LIMIT_AC(CModUser* u, double C, double B);

// Velocity-force stop: x0, x1 pin velocities, x2 the relative position.
long Simulate_BASIC_LIMIT2(CModUser* u, double C, double B);
long Simulate_BASIC_LIMIT2_DC(CModUser* u, double C);
long Simulate_BASIC_LIMIT2_AC(CModUser* u);

// The hand-over record: "C", "DAMPING", upper and lower limit, contact
// state at the end of DC (from the relative position given), two unused.
inline constexpr int kLimitRecordLength = 7;
struct LimitRecord {
    double c, damping, upper, lower, contact;
};
void StoreLimitRecord(CModUser* u, double relativePosition);
// Reads the record back and writes "UL", "LL" and "FLAG" from it; false
// (reported) when the DC analysis stored none.
bool RestoreLimitRecord(CModUser* u, LimitRecord& record);

// Velocity-force spacer of length L on the stamp of Initialize_IACROSS:
// x2 is held at -L, x3 is the force the link carries.
long Simulate_BASIC_SPACER_V(CModUser* u, double L);

}  // namespace domains
