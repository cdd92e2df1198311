// CSV result files, renamed into place when complete.
#include "CsvFile.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

namespace vhdlrun {

CsvFile::~CsvFile()
{
    if (file_)
        finish(false);
}

Error CsvFile::open(const std::string& dir, const std::string& name, const std::vector<std::string>& header)
{
    dir_ = dir;
    name_ = name;
    temp_ = (std::filesystem::path(dir) / ("." + name + ".csv.tmp" + std::to_string(getpid()))).string();
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_)
        return failure("cannot write " + temp_);
    for (std::size_t k = 0; k < header.size(); ++k)
        std::fprintf(file_, k ? ",%s" : "%s", header[k].c_str());
    std::fputc('\n', file_);
    return {};
}

// Each number as %.17g would print it, through to_chars (several times faster).
void CsvFile::row(const std::vector<double>& values)
{
    char text[48];
    for (std::size_t k = 0; k < values.size(); ++k) {
        char* p = text;
        if (k)
            *p++ = ',';
        p = std::to_chars(p, text + sizeof text, values[k], std::chars_format::general, 17).ptr;
        std::fwrite(text, 1, static_cast<std::size_t>(p - text), file_);
    }
    std::fputc('\n', file_);
}

std::string CsvFile::finish(bool ok)
{
    if (!file_)
        return {};
    const bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    const std::filesystem::path dir(dir_);
    const std::string target = (dir / (name_ + (ok ? ".csv" : ".partial.csv"))).string();
    std::error_code ec;
    // A stale file of the other kind from an earlier run would mislead.
    std::filesystem::remove(dir / (name_ + (ok ? ".partial.csv" : ".csv")), ec);
    std::filesystem::rename(temp_, target, ec);
    if (ec || !written)
        return {};
    return target;
}

}  // namespace vhdlrun
