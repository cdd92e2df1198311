// The hydraulic, thermal and magnetic meters: each runs its kernel over its
// shape (Shapes.h), across (pressure, temperature, magnetic voltage),
// through (flow, heat flow, flux) or power, and shows the states it wrote.
#include "Functions.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

// Hydraulic.
DOMAINS_EXPORT long Prepare_PM(CModUser* u) { return PrepareShape(u, kShapePM); }
// PM, THM and VM_MAG all run Simulate_BASIC_VM. Only the shape differs, and its one "ACROSS" state
// and one output row decide which quantity the value is shown as (pressure here).
DOMAINS_EXPORT long Simulate_PM(CModUser* u) { return RunKernel(u, kShapePM, Simulate_BASIC_VM); }
// The AC call keeps the transient shape, so the AC result appears under the same output name as
// the transient one.
DOMAINS_EXPORT long Simulate_PM_AC(CModUser* u) { return RunKernelAC(u, kShapePM, Simulate_BASIC_VM_AC); }
DOMAINS_EXPORT long Prepare_QM(CModUser* u) { return PrepareShape(u, kShapeQM); }
// QM, HFM and FLUXM share Simulate_BASIC_AM, which reads the single "THROUGH" state of each shape.
DOMAINS_EXPORT long Simulate_QM(CModUser* u) { return RunKernel(u, kShapeQM, Simulate_BASIC_AM); }
DOMAINS_EXPORT long Simulate_QM_AC(CModUser* u) { return RunKernelAC(u, kShapeQM, Simulate_BASIC_AM_AC); }
DOMAINS_EXPORT long Prepare_WM_HYD(CModUser* u) { return PrepareShape(u, kShapeWM_HYD); }
// WM_HYD's shape has four pins: HP1 and HP2 for the pressure, HQ1 and HQ2 for the flow. Its states
// are ACROSS, THROUGH and POWER.
DOMAINS_EXPORT long Simulate_WM_HYD(CModUser* u) { return RunKernel(u, kShapeWM_HYD, Simulate_BASIC_WM); }
DOMAINS_EXPORT long Simulate_WM_HYD_AC(CModUser* u) { return RunKernelAC(u, kShapeWM_HYD, Simulate_BASIC_WM_AC); }

// Thermal.
DOMAINS_EXPORT long Prepare_THM(CModUser* u) { return PrepareShape(u, kShapeTHM); }
DOMAINS_EXPORT long Simulate_THM(CModUser* u) { return RunKernel(u, kShapeTHM, Simulate_BASIC_VM); }
DOMAINS_EXPORT long Simulate_THM_AC(CModUser* u) { return RunKernelAC(u, kShapeTHM, Simulate_BASIC_VM_AC); }
DOMAINS_EXPORT long Prepare_HFM(CModUser* u) { return PrepareShape(u, kShapeHFM); }
DOMAINS_EXPORT long Simulate_HFM(CModUser* u) { return RunKernel(u, kShapeHFM, Simulate_BASIC_AM); }
DOMAINS_EXPORT long Simulate_HFM_AC(CModUser* u) { return RunKernelAC(u, kShapeHFM, Simulate_BASIC_AM_AC); }

// Magnetic.
DOMAINS_EXPORT long Prepare_VM_MAG(CModUser* u) { return PrepareShape(u, kShapeVM_MAG); }
DOMAINS_EXPORT long Simulate_VM_MAG(CModUser* u) { return RunKernel(u, kShapeVM_MAG, Simulate_BASIC_VM); }
DOMAINS_EXPORT long Simulate_VM_MAG_AC(CModUser* u) { return RunKernelAC(u, kShapeVM_MAG, Simulate_BASIC_VM_AC); }
DOMAINS_EXPORT long Prepare_FLUXM(CModUser* u) { return PrepareShape(u, kShapeFLUXM); }
DOMAINS_EXPORT long Simulate_FLUXM(CModUser* u) { return RunKernel(u, kShapeFLUXM, Simulate_BASIC_AM); }
DOMAINS_EXPORT long Simulate_FLUXM_AC(CModUser* u) { return RunKernelAC(u, kShapeFLUXM, Simulate_BASIC_AM_AC); }
DOMAINS_EXPORT long Prepare_WM_MAG(CModUser* u) { return PrepareShape(u, kShapeWM_MAG); }
// Unlike WM_HYD, the magnetic power meter runs the DWM2 kernels, because its shape holds
// "DTHROUGH", the flux's rate of change, in place of "THROUGH". ModelTable.cpp pairs it with
// Initialize_BASIC_DWM2 and Close_BASIC_DWM2_DC to match.
DOMAINS_EXPORT long Simulate_WM_MAG(CModUser* u) { return RunKernel(u, kShapeWM_MAG, Simulate_BASIC_DWM2); }
DOMAINS_EXPORT long Simulate_WM_MAG_AC(CModUser* u) { return RunKernelAC(u, kShapeWM_MAG, Simulate_BASIC_DWM2_AC); }
