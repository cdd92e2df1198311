// The exported functions that a meter's row defines: prepare from its shape,
// simulate (transient and DC) and AC simulate from its kernels. A family's
// .cpp includes this header and then its table, outside any namespace;
// MODEL rows define nothing here (their functions have code of their own).
#pragma once

#include "Export.h"
#include "ModelShape.h"

#define MODEL(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC,      \
    INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)
#define METER(MODEL, SHAPE, KERNEL, KERNEL_AC, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC)                \
    DOMAINS_EXPORT long PREPARE(CModUser* u) { return domains::PrepareShape(u, SHAPE); }                               \
    DOMAINS_EXPORT long SIMULATE(CModUser* u) { return domains::RunKernel(u, SHAPE, domains::KERNEL); }                \
    DOMAINS_EXPORT long SIMULATE_AC(CModUser* u) { return domains::RunKernelAC(u, SHAPE, domains::KERNEL_AC); }
