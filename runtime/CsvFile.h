// A CSV result file of amsrun: written under a temporary name and renamed
// to NAME.csv when its analysis ends, or to NAME.partial.csv when it fails.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Result.h"

namespace vhdlrun {

class CsvFile {
public:
    CsvFile() = default;
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // An error when the file cannot be created.
    Error open(const std::string& dir, const std::string& name, const std::vector<std::string>& header);
    void row(const std::vector<double>& values);  // numbers as %.17g
    // The final path, or empty when the file could not be written.
    std::string finish(bool ok);

private:
    std::FILE* file_ = nullptr;
    std::string dir_, name_, temp_;
};

}  // namespace vhdlrun
