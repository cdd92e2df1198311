// PNG plots of amsrun's CSV files with gnuplot: one panel per recorded item
// over time (signals drawn as steps) or frequency (magnitudes), or the
// values of an operating point.
#pragma once

#include <string>
#include <vector>

namespace vhdlrun {

// Writes CSV_PATH with .png instead of .csv; steps[k] marks column k + 1
// (after time) as a signal. False with error set when gnuplot fails.
bool plot_csv(const std::string& csv_path, const std::vector<bool>& steps, std::string& error);

}  // namespace vhdlrun
