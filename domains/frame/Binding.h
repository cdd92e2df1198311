// The binding table: for each model, its prepare function and, per analysis
// type, the functions that serve an instance, and what the model reference
// says of it. Each subsystem contributes
// constant rows; RegisterUMODELFct looks the instance's model name up here.
#pragma once

#include <cstdint>

#include "ModelDoc.h"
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
    ModelDoc doc;                 // for the model reference only
};

// A table's rows by a hash of the model's name, made when the library is
// compiled: kBindingCells cells, each a row's index or kNoRow; a name is at
// the cell of its hash or in one of the cells after it, up to an empty one.
inline constexpr unsigned kBindingCells = 256;  // a power of two, over twice the longest table
inline constexpr uint8_t kNoRow = 0xff;
struct BindingIndex {
    uint8_t cells[kBindingCells];
};

// FNV-1a of the name's characters.
constexpr uint32_t NameHash(const char* name)
{
    uint32_t h = 2166136261u;
    for (; *name != '\0'; ++name)
        h = (h ^ static_cast<uint8_t>(*name)) * 16777619u;
    return h;
}

template <int N>
constexpr BindingIndex IndexRows(const ModelBinding (&rows)[N])
{
    static_assert(2 * N <= static_cast<int>(kBindingCells) && N < kNoRow, "the index has room for every row");
    BindingIndex index{};
    for (uint8_t& cell : index.cells)
        cell = kNoRow;
    for (int i = 0; i < N; ++i) {
        unsigned c = NameHash(rows[i].name) & (kBindingCells - 1);
        while (index.cells[c] != kNoRow)
            c = (c + 1) & (kBindingCells - 1);
        index.cells[c] = static_cast<uint8_t>(i);
    }
    return index;
}

struct BindingTable {
    const ModelBinding* rows;
    int count;
    const uint8_t* index;  // the cells of IndexRows(rows)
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
