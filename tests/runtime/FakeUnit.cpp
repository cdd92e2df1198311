// A small unit library for the runtime's tests, "buffer": val = input, with
// compile-time faults (format version, a missing export, a dependency the
// runtime lacks, damaged tables, an assertion of severity error in mid-run).
#include <cstring>

#include "vhdlapi/VhdlRuntime.h"
#include "vhdlapi/VhdlUnitRecords.h"

#ifndef FAKE_MAJOR
// The defaults give format 1.9, the one the runtime says it reads; building with other values
// gives the libraries it refuses for their format version.
#define FAKE_MAJOR 1
#endif
#ifndef FAKE_MINOR
#define FAKE_MINOR 9
#endif

// extern "C" keeps these names unmangled and default visibility keeps them in the dynamic symbol
// table, so the runtime can find each export by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const vhdl_package_reference standard = {{3, 1}, "standard", "std", 0};
const vhdl_package_reference mathReal = {{3, 1}, "math_real", "ieee", 0};
#ifdef FAKE_FOREIGN_DEPENDENCY
// Both lists end in nullptr as their terminator; math_real is the package the runtime reports it
// does not provide.
const vhdl_package_reference* const dependencies[] = {&standard, &mathReal, nullptr};
#else
const vhdl_package_reference* const dependencies[] = {&standard, nullptr};
#endif
const vhdl_scope_record entityScope = {1, "", "", 0};
const vhdl_scope_record* const scopes[] = {&entityScope, nullptr};
const vhdl_type_record realType = {"real", 0, {VHDL_TYPE_FLOATING, 1}, nullptr, &standard, 0, {309, 119}, 0};
const vhdl_symbol_record input
    = {VHDL_SYMBOL_QUANTITY, "input", &realType, nullptr, nullptr, 0, &entityScope, 0, {303, 0}, 19};
const vhdl_symbol_record val
    = {VHDL_SYMBOL_QUANTITY, "val", &realType, nullptr, nullptr, 0, &entityScope, 0, {305, 0}, 19};
const vhdl_port_entry inputPort = {&input, VHDL_MODE_IN};
const vhdl_port_entry valPort = {&val, VHDL_MODE_OUT};
// Unlike the other tables, ports has no nullptr terminator; its length is the count held in lists.
const vhdl_port_entry* const ports[] = {&inputPort, &valPort};
#ifdef FAKE_HUGE_INTERFACE
// A count of 2^40 against the two real entries is the damaged interface the runtime must refuse.
const vhdl_interface_lists lists = {uint64_t{1} << 40, ports, 0, nullptr};
#else
const vhdl_interface_lists lists = {2, ports, 0, nullptr};
#endif
const vhdl_architecture_record behav = {"behav", nullptr};
const vhdl_architecture_record* const architectures[] = {&behav};
const vhdl_unit_record unit = {"buffer", &entityScope, &lists, 0, 1, architectures, {307, 0}, 0};
const vhdl_symbol_record* const visible[] = {&input, &val, nullptr};
#ifdef FAKE_OTHER_PORT_NAMES
// These names differ from the declared ports input and val.
const char* const portNames[] = {"a", "b", nullptr};
#else
const char* const portNames[] = {"input", "val", nullptr};
#endif
// Zero-initialised at namespace scope and shared by both lookup exports, which report it with a
// count of 0.
vhdl_lookup_entry entries[2];

// Equation: val - input = 0.
void setup(vhdl_analog_instance* instance, unsigned char mode)
{
    // The row for val - input = 0 gets +1 at val (nodes[1]) and -1 at input (nodes[0]), in the
    // order elaborate stored the nodes.
    vhdl_equation* equation = get_equation_node(instance);
    vhdl_setup_jacobian_contribution(mode, equation, instance->nodes[1], 1, 1.0);
    vhdl_setup_jacobian_contribution(mode, equation, instance->nodes[0], 1, -1.0);
}

void evaluate(vhdl_analog_instance* instance, int flags)
{
#ifdef FAKE_ASSERT_AT
    // Once analog time reaches FAKE_ASSERT_AT, every later evaluate reports the assertion again.
    if (vhdl_get_analog_time() >= FAKE_ASSERT_AT)
        vhdl_report_assert("buffer overflow", "buffer", "", "", 0, 2, 0);
#endif
    // The residual is written only when the flags ask for it; for example, val 1.5 and input 1.0
    // give 0.5.
    if (flags & VHDL_EVAL_FILL_RHS)
        vhdl_fill_rhs_entry(instance->rhs[0],
            vhdl_get_analog_node_value(instance->nodes[1]) - vhdl_get_analog_node_value(instance->nodes[0]));
}

void ac(vhdl_analog_instance*) { }

}  // namespace

FAKE_EXPORT const char* pkg_dllif_get_package_name() { return "buffer"; }
#ifdef FAKE_NAMELESS
// Returning null here gives the library the runtime refuses because it names no entity.
FAKE_EXPORT const char* pkg_dllif_get_entity_name() { return nullptr; }
#else
FAKE_EXPORT const char* pkg_dllif_get_entity_name() { return "buffer"; }
#endif
FAKE_EXPORT const char* pkg_dllif_get_library_name() { return ""; }
FAKE_EXPORT const vhdl_package_reference* const* pkg_dllif_get_dependencies() { return dependencies; }
FAKE_EXPORT const vhdl_scope_record* const* pkg_dllif_get_local_scopes() { return scopes; }
FAKE_EXPORT uint64_t pkg_dllif_get_compilation_time() { return 0x01CE99E9B4E3AD4FULL; }
FAKE_EXPORT int pkg_dllif_get_major_version() { return FAKE_MAJOR; }
FAKE_EXPORT int pkg_dllif_get_minor_version() { return FAKE_MINOR; }
FAKE_EXPORT void pkg_dllif_get_all_declared(vhdl_unit_summary* summary)
{
    // Zeroing first means every field not set below stays zero, so FAKE_NO_SUMMARY leaves unit
    // null.
    std::memset(summary, 0, sizeof *summary);
    summary->two = 2;
    summary->visible_count = 2;
    summary->visible = visible;
#ifndef FAKE_NO_SUMMARY
    summary->unit = &unit;
#endif
    summary->architectures = architectures;
}
FAKE_EXPORT const vhdl_lookup_entry* pkg_dllif_get_symbols_in_decl_order(int* count)
{
    *count = 0;
    return entries;
}
#ifndef FAKE_WITHOUT_LOOKUP
// Leaving this export out gives the library refused for lacking pkg_dllif_lookup_identifier.
FAKE_EXPORT void pkg_dllif_lookup_identifier(const char*, vhdl_lookup_result* result)
{
    result->count = 0;
    result->entries = entries;
}
#endif

// Returns 0 unless exactly two nodes arrive, input first and val second; *names is set before the
// instance is made, so it is set even when allocation fails.
FAKE_EXPORT int elaborate(vhdl_scope* parent, const char*, vhdl_node* const* nodes, int count, const int*,
    const char* const** names, int, const char* const*, const int*, const void*)
{
    if (count != 2)
        return 0;
    *names = portNames;
    vhdl_analog_instance* instance = vhdl_new_analog_instance(2, 0, 0, parent, 0);
    if (!instance)
        return 0;
    instance->setup = setup;
    instance->evaluate = evaluate;
    instance->ac = ac;
    instance->nodes[0] = nodes[0];
    instance->nodes[1] = nodes[1];
    return 1;
}
