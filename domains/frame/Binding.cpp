// Catalogue entry and binding: RegisterUserModel and RegisterUMODELFct.
#include "Binding.h"

#include <cstring>

#include "Catalogue.h"
#include "Entry.h"

namespace domains {

namespace {
const BindingTable* const kTables[] = {
    &kSourceBindings,
    &kFluidThermalMagneticBindings,
    &kMechanicsBindings,
    &kMechanicalMeterBindings,
    &kConverterBindings,
};
}  // namespace

// Called for every instance and analysis: the name's hash leads to the few
// rows of each table that can hold it; a row whose first character differs
// is passed over without comparing the rest.
const ModelBinding* FindBinding(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char first = name[0];
    const unsigned start = NameHash(name) & (kBindingCells - 1);
    for (const BindingTable* table : kTables) {
        for (unsigned c = start; table->index[c] != kNoRow; c = (c + 1) & (kBindingCells - 1)) {
            const ModelBinding* row = table->rows + table->index[c];
            if (row->name[0] == first && std::strcmp(row->name, name) == 0)
                return row;
        }
    }
    return nullptr;
}

}  // namespace domains

DOMAINS_EXPORT long RegisterUserModel(int index, CUModDecl* declaration)
{
    if (index < 0 || index >= domains::kCatalogueSize || declaration == nullptr)
        return 1;
    declaration->SetDefName(domains::kCatalogue[index]);
    declaration->SetModelType(UMOD_TYPE_ANALOG);
    declaration->SetSimPref(10);
    return 1;
}

DOMAINS_EXPORT long RegisterUMODELFct(CModUser* instance)
{
    if (instance == nullptr)
        return 1;
    const domains::ModelBinding* row = domains::FindBinding(instance->GetDefName());
    if (row == nullptr)
        return 1;
    instance->SetUMODPrepFct(row->prepare);
    instance->AddAvailableAnalysisType(ANLS_TRANSIENT, nullptr);
    instance->AddAvailableAnalysisType(ANLS_DC, nullptr);
    instance->AddAvailableAnalysisType(ANLS_AC, nullptr);
    const int type = instance->GetAnalysisType();
    if (type < 0 || type > 2)
        return 1;
    const domains::AnalysisBinding& fns = row->analysis[type];
    instance->SetUMODInitFct(fns.initialize);
    instance->SetUMODSimFct(fns.simulate);
    instance->SetUMODValidFct(fns.validate);
    instance->SetUMODCloseFct(fns.close);
    if (fns.saveInitVal != nullptr)
        instance->SetSpecFct_SaveInitVal(fns.saveInitVal);
    return 1;
}

DOMAINS_EXPORT const char* GetVersionNumber() { return "12.0.0.0"; }
