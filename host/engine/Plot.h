// PNG plots of the CSV files with gnuplot: one panel per recorded item (up
// to twelve) over time or frequency, or the values of an operating point.
#pragma once

#include <string>

#include "Diagnostic.h"

namespace engine {

// Writes CSV_PATH with .png instead of .csv; the analysis is taken from the
// first header column (time, freq, or none for an operating point).
Error plotCsv(const std::string& csvPath);

}  // namespace engine
