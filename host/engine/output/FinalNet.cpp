// final.net: the end state of a transient run as .set lines of the values
// the models' save-initial-value functions offer.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "output/FinalNet.h"

namespace engine {

Error writeFinalNet(Circuit& circuit, const std::string& dir)
{
    const std::filesystem::path target = std::filesystem::path(dir) / "final.net";
    const std::filesystem::path temp = std::filesystem::path(dir) / (".final.net.tmp" + std::to_string(getpid()));
    {
        std::ofstream out(temp);
        out << "* End state of the transient analysis: .include it to start from here.\n";
        for (size_t i = 0; i < circuit.instanceCount(); ++i) {
            hostlink::Instance& in = circuit.instance(i);
            if (in.saveInitValFn() == nullptr)
                continue;
            bool any = false;
            // Index 0, 1, ... until the function names no parameter (an
            // empty text past its last index).
            for (int index = 0; index < 64; ++index) {
                double value = 0.0;
                const char* name = in.saveInitValFn()(&in, index, value);
                if (name == nullptr || *name == '\0')
                    break;
                char v[40];
                std::snprintf(v, sizeof v, "%.17g", value);
                out << (any ? "" : ".set " + in.useName()) << ' ' << name << '=' << v;
                any = true;
            }
            if (any)
                out << '\n';
        }
        out.flush();
        if (!out) {
            // A full disk: nothing temporary stays, nor a final.net of an
            // earlier run that would pass for this one's.
            const std::string why = std::strerror(errno);
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            std::filesystem::remove(target, ec);
            return failure("cannot write " + target.string() + ": " + why);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        return failure("cannot write " + target.string() + ": " + why);
    }
    return {};
}

}  // namespace engine
