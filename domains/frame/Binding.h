// The binding table: for each model, its prepare function and, per analysis
// type, the functions that serve an instance. Each subsystem contributes
// constant rows; RegisterUMODELFct looks the instance's model name up here.
#pragma once

#include "hostapi/ModUser.h"

namespace domains {

struct AnalysisBinding {
    UMODFct initialize;
    UMODFct simulate;
    UMODFct validate;
    UMODFct close;
    UMODSaveInitValFct saveInitVal;  // transient only, where the model has one
};

struct ModelBinding {
    const char* name;
    UMODFct prepare;
    AnalysisBinding analysis[3];  // transient, DC, AC
};

struct BindingTable {
    const ModelBinding* rows;
    int count;
};

// The rows of each subsystem, in catalogue order within the subsystem.
extern const BindingTable kSourceBindings;
extern const BindingTable kFluidThermalMagneticBindings;
extern const BindingTable kMechanicsBindings;
extern const BindingTable kMechanicalMeterBindings;
extern const BindingTable kConverterBindings;

// The row of a model name (exact, case-sensitive), or null.
const ModelBinding* FindBinding(const char* name);

}  // namespace domains
