// Fuzz target of the netlist reader: the input is a netlist and up to three
// files it may include (inc1.net, inc2.net, inc3.net), separated by lines
// "%%file". It is read from files (as lines, then read into statements, and
// as statements), then its options are parsed. Errors are fine; crashes,
// hangs, leaks and undefined behaviour are not.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Netlist.h"
#include "Options.h"

namespace {

std::filesystem::path folder()
{
    // In memory where there is a tmpfs: the files are rewritten for every input.
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base
            = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("domsim-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void writeFile(const std::filesystem::path& path, std::string_view text)
{
    // A new file, not a truncated one: truncating forces a write to disk on
    // some file systems.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view separator = "\n%%file\n";
    const char* names[] = {"main.net", "inc1.net", "inc2.net", "inc3.net"};
    for (const char* name : names) {
        const size_t end = input.find(separator);
        writeFile(folder() / name, input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + separator.size());
    }
    const std::string main = (folder() / "main.net").string();
    {
        engine::Netlist netlist;
        if (!engine::readNetlist(main, netlist, true)) {
            (void)engine::forEachStatement(netlist, [](const engine::Statement& s) -> engine::Error {
                if (s.name.empty() || (!s.isSet && s.model.empty()))
                    std::abort();  // checked lines always give a name and a model
                return {};
            });
            engine::Options options;
            (void)engine::parseOptions(netlist, options);
        }
    }
    {
        engine::Netlist netlist;
        (void)engine::readNetlist(main, netlist, false);
    }
    return 0;
}
