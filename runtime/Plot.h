// PNG plots of amsrun's CSV files with gnuplot: one panel per recorded item
// over time (signals drawn as steps) or frequency (magnitudes), or the
// values of an operating point.
#pragma once

#include <string>
#include <vector>

#include "Result.h"

namespace vhdlrun {

// Writes CSV_PATH with .png instead of .csv; steps[k] marks column k + 1
// (after time) as a signal. An error when gnuplot fails.
Error plotCsv(const std::string& csvPath, const std::vector<bool>& steps);

}  // namespace vhdlrun
