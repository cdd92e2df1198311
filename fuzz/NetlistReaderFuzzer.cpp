// Fuzz target of the netlist reader: the input is a netlist and up to three
// files it may include (inc1.net, inc2.net, inc3.net), separated by lines
// "%%file". It is read from files (as lines, then read into statements, and
// as statements), then its options are parsed. Errors are fine; crashes,
// hangs, leaks and undefined behaviour are not.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "netlist/Netlist.h"
#include "netlist/Options.h"
#include "ScratchFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view separator = "\n%%file\n";
    const char* names[] = {"main.net", "inc1.net", "inc2.net", "inc3.net"};
    for (const char* name : names) {
        const size_t end = input.find(separator);
        fuzz::writeScratch(fuzz::scratchFolder() / name, input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + separator.size());
    }
    const std::string main = (fuzz::scratchFolder() / "main.net").string();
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
