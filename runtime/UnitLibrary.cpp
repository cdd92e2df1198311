// Opening a unit library: every export resolved, the format version and the
// dependencies checked, and the unit's interface read from its records.
#include "UnitLibrary.h"

#include <dlfcn.h>

#include <bit>
#include <cstring>
#include <ctime>

namespace vhdlrun {

namespace {

// Bounds on what a sane unit declares; more means a damaged table.
constexpr uint64_t kMaxPorts = 1024, kMaxGenerics = 1024, kMaxArchitectures = 256, kMaxDependencies = 256;
// kMaxName also bounds the strnlen scan in nameOf.
constexpr uint32_t kMaxLiterals = 1 << 16;
constexpr std::size_t kMaxName = 1024;

// load() rejects a library that lacks any of these, which is why read() calls each resolved
// pointer without a null check.
constexpr const char* kExports[] = {
    "pkg_dllif_get_package_name",
    "pkg_dllif_get_entity_name",
    "pkg_dllif_get_library_name",
    "pkg_dllif_get_dependencies",
    "pkg_dllif_get_local_scopes",
    "pkg_dllif_get_compilation_time",
    "pkg_dllif_get_major_version",
    "pkg_dllif_get_minor_version",
    "pkg_dllif_get_all_declared",
    "pkg_dllif_get_symbols_in_decl_order",
    "pkg_dllif_lookup_identifier",
    "elaborate",
};

// A name from the library, or empty when it is missing or absurdly long.
std::string nameOf(const char* text)
{
    // The scan stops after kMaxName + 1 bytes, so unterminated text is never read further. Longer
    // names come back empty, which callers treat as missing.
    if (!text)
        return {};
    const std::size_t length = strnlen(text, kMaxName + 1);
    return length > kMaxName ? std::string() : std::string(text, length);
}

template <typename F>
F resolve(void* handle, const char* name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

// The value of a default expression: a real or integer literal, possibly
// under a conversion; anything else has no value the runtime can use.
std::optional<double> evaluate(const vhdl_expression_record* expression, int depth = 0)
{
    // The depth limit of 8 stops a chain of conversions from recursing without end. Literal values
    // are stored as raw 64-bit patterns and are reinterpreted as double or int64_t by kind.
    if (!expression || depth > 8)
        return std::nullopt;
    switch (expression->count_kind.second) {
    case VHDL_EXPR_REAL:
        return std::bit_cast<double>(expression->value);
    case VHDL_EXPR_INTEGER:
        return static_cast<double>(std::bit_cast<int64_t>(expression->value));
    case VHDL_EXPR_CONVERSION:
        // count_kind.first is the operand count; only a conversion with exactly one operand passes
        // its operand's value through.
        if (expression->count_kind.first != 1)
            return std::nullopt;
        return evaluate(expression->operands, depth + 1);
    default:
        return std::nullopt;
    }
}

}  // namespace

const PortInfo* UnitInfo::port(const std::string& wanted) const
{
    for (const PortInfo& p : ports)
        if (p.name == wanted)
            return &p;
    return nullptr;
}

const GenericInfo* UnitInfo::generic(const std::string& wanted) const
{
    for (const GenericInfo& g : generics)
        if (g.name == wanted)
            return &g;
    return nullptr;
}

std::string formatFiletime(uint64_t filetime)
{
    constexpr uint64_t kUnixEpoch = 116444736000000000ULL;  // 1970-01-01 as FILETIME
    if (filetime < kUnixEpoch)
        return "before 1970";
    // FILETIME counts 100-nanosecond ticks, so dividing by 10000000 gives whole seconds since
    // 1970.
    const std::time_t seconds = static_cast<std::time_t>((filetime - kUnixEpoch) / 10000000ULL);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc))
        return "an unreadable time";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

Error UnitLibrary::load(const std::string& path)
{
    path_ = path;
    // RTLD_NOW resolves every undefined symbol here, so a library with unresolved imports fails at
    // load. RTLD_LOCAL keeps its symbols out of later lookups by other libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        return failure("cannot load unit library " + path + ": " + (why ? why : "unknown reason"));
    }
    std::string missing;
    for (const char* name : kExports)
        if (!dlsym(handle_, name))
            missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        return failure(path + " is not a VHDL-AMS unit library: it lacks the export"
            + (missing.find(',') == std::string::npos ? " " : "s ") + missing);
    return read();
}

UnitLibrary::~UnitLibrary()
{
    if (handle_)
        dlclose(handle_);
}

Error UnitLibrary::read()
{
    info_.major = resolve<vhdl_unit_version_fn>(handle_, "pkg_dllif_get_major_version")();
    info_.minor = resolve<vhdl_unit_version_fn>(handle_, "pkg_dllif_get_minor_version")();
    // The major version must match exactly; any minor version at or above kFormatMinor is
    // accepted.
    if (info_.major != kFormatMajor || info_.minor < kFormatMinor)
        return failure(path_ + ": unit library format " + std::to_string(info_.major) + "."
            + std::to_string(info_.minor) + " is not supported; this runtime reads format "
            + std::to_string(kFormatMajor) + "." + std::to_string(kFormatMinor) + " and later "
            + std::to_string(kFormatMajor) + ".x");
    info_.name = nameOf(resolve<vhdl_unit_text_fn>(handle_, "pkg_dllif_get_entity_name")());
    if (info_.name.empty())
        return failure(path_ + ": the unit library names no entity");
    info_.compiled = resolve<vhdl_unit_time_fn>(handle_, "pkg_dllif_get_compilation_time")();

    const vhdl_package_reference* const* dependencies
        = resolve<vhdl_unit_dependencies_fn>(handle_, "pkg_dllif_get_dependencies")();
    // The dependency list ends at a null entry; reaching kMaxDependencies entries without one is
    // taken as a damaged list.
    for (uint64_t k = 0; dependencies && dependencies[k]; ++k) {
        if (k == kMaxDependencies)
            return failure(path_ + ": the list of dependencies has no end");
        const std::string package = nameOf(dependencies[k]->package), lib = nameOf(dependencies[k]->library);
        // The dependency is recorded before the check, so info_ lists it even when the load fails
        // on it.
        info_.dependencies.push_back(lib + "." + package);
        if (lib != "std" || package != "standard")
            return failure(path_ + ": unit " + info_.name + " needs package " + lib + "." + package
                + ", which this runtime does not provide (it provides std.standard)");
    }

    vhdl_unit_summary summary{};
    resolve<vhdl_unit_all_declared_fn>(handle_, "pkg_dllif_get_all_declared")(&summary);
    const vhdl_unit_record* unit = summary.unit;
    if (!unit || !unit->interface_lists)
        return failure(path_ + ": unit " + info_.name + " has no declarations to read");
    const vhdl_interface_lists& lists = *unit->interface_lists;
    // The counts are bounded and the arrays checked for null before any loop indexes them.
    if (lists.port_count > kMaxPorts || lists.generic_count > kMaxGenerics || (lists.port_count && !lists.ports)
        || (lists.generic_count && !lists.generics) || unit->architecture_count > kMaxArchitectures
        || (unit->architecture_count && !unit->architectures))
        return failure(path_ + ": the interface of unit " + info_.name + " is damaged");
    // Null architecture entries are skipped, not refused.
    for (uint64_t k = 0; k < unit->architecture_count; ++k)
        if (const vhdl_architecture_record* a = unit->architectures[k])
            info_.architectures.push_back(nameOf(a->name));
    for (uint64_t k = 0; k < lists.port_count; ++k) {
        const vhdl_port_entry* entry = lists.ports[k];
        // Ports must be named and of mode in or out; any other mode refuses the whole library.
        if (!entry || !entry->symbol || nameOf(entry->symbol->name).empty()
            || (entry->mode != VHDL_MODE_IN && entry->mode != VHDL_MODE_OUT))
            return failure(path_ + ": port " + std::to_string(k + 1) + " of unit " + info_.name + " is damaged");
        info_.ports.push_back(
            {nameOf(entry->symbol->name), static_cast<int>(entry->mode), evaluate(entry->symbol->initial)});
    }
    for (uint64_t k = 0; k < lists.generic_count; ++k) {
        const vhdl_symbol_record* symbol = lists.generics[k];
        if (!symbol || !symbol->type || nameOf(symbol->name).empty())
            return failure(path_ + ": generic " + std::to_string(k + 1) + " of unit " + info_.name + " is damaged");
        GenericInfo generic{nameOf(symbol->name), nameOf(symbol->type->name),
            static_cast<int>(symbol->type->class_one.first), evaluate(symbol->initial), {}};
        // Literal names are read only for enumeration generics whose type carries a definition;
        // they keep the type's order.
        if (generic.typeClass == VHDL_TYPE_ENUMERATION && symbol->type->definition) {
            const auto* definition = static_cast<const vhdl_enumeration_definition*>(symbol->type->definition);
            const uint32_t count = definition->one_count.second;
            if (count > kMaxLiterals || (count && !definition->literals))
                return failure(path_ + ": the type of generic " + generic.name + " is damaged");
            for (uint32_t i = 0; i < count; ++i)
                generic.literals.push_back(nameOf(definition->literals[i].name));
        }
        info_.generics.push_back(std::move(generic));
    }
    // These are set only after every check has passed.
    elaborate_ = resolve<vhdl_unit_elaborate_fn>(handle_, "elaborate");
    lookup_ = resolve<vhdl_unit_lookup_fn>(handle_, "pkg_dllif_lookup_identifier");
    return {};
}

std::vector<vhdl_lookup_entry> UnitLibrary::lookup(const std::string& name) const
{
    vhdl_lookup_result result{};
    lookup_(name.c_str(), &result);
    std::vector<vhdl_lookup_entry> out;
    // A null entries pointer or more than 64 entries gives an empty result.
    if (result.entries && result.count <= 64)
        out.assign(result.entries, result.entries + result.count);
    return out;
}

}  // namespace vhdlrun
