// Declaration, output copying and save-initial-value routines shared by the
// models whose declarations are a ModelShape.
#include "ModelShape.h"

namespace domains {

namespace {

// An output row with null info gets only its node and unit; any other row goes through
// DeclareOutput, which also sets the info text.
void DeclareOutputRow(CModUser* u, const Quantity& q)
{
    if (q.info != nullptr) {
        DeclareOutput(u, q);
        return;
    }
    u->AddNode_nc(q.name, kOutputDefault, NODE_KIND_OUTPUT, 0);
    u->SetUnitNameNode_nc(q.name, UnitOf(q.quantityType), q.quantityType);
}

void DeclareShapeStates(CModUser* u, const ModelShape& shape)
{
    for (int i = 0; i < shape.stateCount; ++i)
        u->AddNode_State(shape.states[i], 0.0);
}

}  // namespace

long PrepareShape(CModUser* u, const ModelShape& shape)
{
    for (int i = 0; i < shape.pins.count; ++i)
        DeclarePin(u, shape.pins.names[i], shape.pins.nature);
    // Meters set statesFirst and declare their state nodes before parameters and outputs; every
    // other shape declares them after its outputs.
    if (shape.statesFirst)
        DeclareShapeStates(u, shape);
    for (int i = 0; i < shape.parameterCount; ++i)
        DeclareParameter(u, shape.parameters[i]);
    for (int i = 0; i < shape.outputCount; ++i)
        DeclareOutputRow(u, shape.outputs[i].quantity);
    if (!shape.statesFirst)
        DeclareShapeStates(u, shape);
    return 1;
}

void CopyOutputsAC(CModUser* u, const ModelShape& shape)
{
    // Phasor counterpart of CopyOutputs; rows with a null state node are skipped because the model
    // writes those outputs itself.
    for (int i = 0; i < shape.outputCount; ++i)
        if (const char* from = shape.outputs[i].stateNode)
            u->SetValNode_nc(shape.outputs[i].quantity.name, u->GetValNode_StateCplx(from));
}

long RunKernelAC(CModUser* u, const ModelShape& shape, long (*kernel)(CModUser*))
{
    // On kernel failure the outputs are left uncopied and 0 is returned.
    if (kernel(u) == 0)
        return 0;
    CopyOutputsAC(u, shape);
    return 1;
}

const char* SaveOneInitialValue(CModUser* u, int index, double& value, const char* output, const char* parameter)
{
    // Only index 0 stores a value; any other index leaves value unchanged.
    if (index != 0)
        return "";
    value = u->GetValNode_nc(output);
    return parameter;
}

const char* SaveTwoInitialValues(CModUser* u, int index, double& value, const char* output0, const char* parameter0,
    const char* output1, const char* parameter1)
{
    // Index 1 is rerouted as index 0 on the second pair, so it stores output1 and returns
    // parameter1. Index 2 falls through to the first pair and returns "".
    if (index == 1)
        return SaveOneInitialValue(u, 0, value, output1, parameter1);
    return SaveOneInitialValue(u, index, value, output0, parameter0);
}

}  // namespace domains
