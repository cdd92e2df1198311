// The declarations of a model as data: pins, parameters, outputs (with the
// state node each one shows) and state nodes. Models of one shape (the
// meters of several domains, the resistances) differ only by such a table,
// and one simulate routine runs any of them: kernel first, then outputs.
#pragma once

#include "Quantities.h"

namespace domains {

struct OutputRow {
    Quantity quantity;      // info null: the output has a unit but no info text
    const char* stateNode;  // the state node it shows; null when the model writes it itself
};

// The pins of a model, all of one nature.
struct PinSet {
    const char* names[4];
    int count;
    const char* nature;
};

// The first pin, or both pins, of a domain's name set.
constexpr PinSet OnePin(const Domain& d) { return {{d.pins[0]}, 1, d.nature}; }
constexpr PinSet TwoPins(const Domain& d) { return {{d.pins[0], d.pins[1]}, 2, d.nature}; }

struct ModelShape {
    PinSet pins;
    const Quantity* parameters;
    int parameterCount;
    const OutputRow* outputs;
    int outputCount;
    const char* const* states;
    int stateCount;
    bool statesFirst;  // meters declare their state nodes before their parameters and outputs
};

// The prepare function of a shape: pins, parameters, then outputs and state
// nodes in the shape's order. Returns 1.
long PrepareShape(CModUser* u, const ModelShape& shape);

// Copies the state nodes the kernel wrote into the outputs that show them,
// as real values (transient, DC) or phasors (AC).
// Inline: a model whose shape is a constant has the loop unrolled and the
// outputs that show no state node left out.
inline void CopyOutputs(CModUser* u, const ModelShape& shape)
{
    // The table read once: the writes below cannot change it.
    const OutputRow* const rows = shape.outputs;
    const int count = shape.outputCount;
    for (int i = 0; i < count; ++i)
        if (const char* from = rows[i].stateNode)
            u->SetValNode_nc(rows[i].quantity.name, u->GetValNode_State(from));
}
void CopyOutputsAC(CModUser* u, const ModelShape& shape);

// A model's simulate function: the element value from its parameters (false:
// reported, not stamped), the kernel with it, the outputs from the state
// nodes; and the same for kernels that take no value (meters, AC routines
// that read the DC hand-over).
// Inline: a model that passes its own constant shape, value and an inline
// kernel becomes one routine, in which the names and the instance's tables
// the kernel and the copy both use are looked up once.
using ElementValue = bool (*)(CModUser* u, double& value);
inline long RunKernel(CModUser* u, const ModelShape& shape, ElementValue value, long (*kernel)(CModUser*, double))
{
    double v = 0.0;
    if (!value(u, v) || kernel(u, v) == 0)
        return 0;
    CopyOutputs(u, shape);
    return 1;
}
inline long RunKernel(CModUser* u, const ModelShape& shape, long (*kernel)(CModUser*))
{
    if (kernel(u) == 0)
        return 0;
    CopyOutputs(u, shape);
    return 1;
}
long RunKernelAC(CModUser* u, const ModelShape& shape, long (*kernel)(CModUser*));

// Whether two texts are the same (at compile time, for the checks below).
constexpr bool SameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The outputs of a shape whose two rows show the "ACROSS" and "THROUGH"
// state nodes, from the values the kernel has just written there: what
// CopyOutputs does, without reading the two states back by name.
template <const ModelShape& S>
[[gnu::always_inline]] inline void ShowAcrossThrough(CModUser* u, double across, double through)
{
    static_assert(S.outputCount == 2 && SameText(S.outputs[0].stateNode, "ACROSS")
        && SameText(S.outputs[1].stateNode, "THROUGH"));
    u->SetValNode_nc(S.outputs[0].quantity.name, across);
    u->SetValNode_nc(S.outputs[1].quantity.name, through);
}

// A model's transient call whose kernel hands back what it wrote to the
// "ACROSS" and "THROUGH" states (false: reported, not stamped): the element
// value, the kernel, then the outputs from those values.
template <const ModelShape& S, ElementValue Value, class States, bool (*Stamp)(CModUser*, double, States&)>
long RunKernelShowing(CModUser* u)
{
    double v = 0.0;
    States s;
    if (!Value(u, v) || !Stamp(u, v, s))
        return 0;
    ShowAcrossThrough<S>(u, s.across, s.through);
    return 1;
}

// The save-initial-value protocol for one output: index 0 stores the
// output's present value and names the parameter to receive it; any other
// index stores nothing and returns "".
const char* SaveOneInitialValue(CModUser* u, int index, double& value, const char* output, const char* parameter);

// The same for two outputs: index 0 the first into its parameter, index 1
// the second into its own; any other index stores nothing and returns "".
const char* SaveTwoInitialValues(CModUser* u, int index, double& value, const char* output0, const char* parameter0,
    const char* output1, const char* parameter1);

}  // namespace domains
