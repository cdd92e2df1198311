// Where the fuzz targets write each input as the files their readers open:
// a folder of this process, in memory where there is a tmpfs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base
            = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("domsim-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void writeScratch(const std::filesystem::path& path, std::string_view text)
{
    // A new file, not a truncated one: truncating forces a write to disk on
    // some file systems.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz
