// A compiled VHDL-AMS unit library opened with dlopen: its twelve exports,
// format version, name, dependencies, compilation time, and the interface
// (ports, generics, defaults, architectures) read from its symbol table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Result.h"
#include "vhdlapi/VhdlUnitRecords.h"

namespace vhdlrun {

// The format this runtime reads: major version 1, minor version 9 or later.
inline constexpr int kFormatMajor = 1;
inline constexpr int kFormatMinor = 9;

struct PortInfo {
    std::string name;
    int mode = 0;                   // VHDL_MODE_IN or VHDL_MODE_OUT
    std::optional<double> initial;  // the port's default value
};

struct GenericInfo {
    std::string name;
    std::string type;  // the type's name, "real" for instance
    int typeClass = 0;
    std::optional<double> initial;
    std::vector<std::string> literals;  // of an enumeration type, by position
};

struct UnitInfo {
    std::string name;
    int major = 0, minor = 0;
    uint64_t compiled = 0;                  // FILETIME
    std::vector<std::string> dependencies;  // "library.package"
    std::vector<std::string> architectures;
    std::vector<PortInfo> ports;
    std::vector<GenericInfo> generics;

    const PortInfo* port(const std::string& name) const;
    const GenericInfo* generic(const std::string& name) const;
};

// FILETIME (100-ns intervals since 1601-01-01 UTC) as "YYYY-MM-DD HH:MM:SS UTC".
std::string formatFiletime(uint64_t filetime);

class UnitLibrary {
public:
    UnitLibrary() = default;
    ~UnitLibrary();
    UnitLibrary(const UnitLibrary&) = delete;
    UnitLibrary& operator=(const UnitLibrary&) = delete;

    // Opens and checks a library; an error says why it is refused.
    Error load(const std::string& path);

    const std::string& path() const { return path_; }
    const UnitInfo& info() const { return info_; }
    vhdl_unit_elaborate_fn elaborate() const { return elaborate_; }
    // The records that the library's identifier lookup finds for name.
    std::vector<vhdl_lookup_entry> lookup(const std::string& name) const;

private:
    Error read();

    std::string path_;
    void* handle_ = nullptr;
    UnitInfo info_;
    vhdl_unit_elaborate_fn elaborate_ = nullptr;
    vhdl_unit_lookup_fn lookup_ = nullptr;
};

}  // namespace vhdlrun
