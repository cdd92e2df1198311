// PNG plots of the CSV files with gnuplot: one panel per quantity type (the
// items of one type share it, with a legend), axes labelled with quantity
// and unit, values in a unit with an SI prefix or a power of 1000 so that
// ticks read as plain numbers, panels aligned; AC as magnitude in dB and
// phase over log frequency; a sweep as a family of curves, a colour per
// point, and a dash pattern per item where a panel holds several items.
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"

namespace engine {

// A recorded item: its CSV column (AC: NAME.re and NAME.im), and what the
// model declares for it (either may be empty).
struct PlotItem {
    std::string name;
    std::string quantity;       // quantity type, e.g. "TEMPERATURE"
    std::string unit;           // as the library writes it
    bool steps = false;         // values that jump and hold (a digital signal): drawn as steps
    std::string description{};  // what the model calls it ("Current"); names a panel of items alike
};

// One CSV file drawn as one curve per item; `label` names it in a family.
struct PlotCurve {
    std::string csv;
    std::string label;
    std::string every;  // rows of the file, as gnuplot's `every` ("::0::9"); empty: all
};

struct PlotSpec {
    std::string png;
    std::string xColumn;  // "time", "freq", or a parameter's column
    std::string xLabel;
    bool ac = false;      // items are complex: magnitude and phase panels
    bool points = false;  // mark the points (a curve over swept values)
    std::vector<PlotCurve> curves;
    std::vector<PlotItem> items;
};

// The gnuplot script of a plot; reads the CSV files to leave out curves
// with nothing to draw on a log or dB axis.
std::string plotScript(const PlotSpec& spec);
Error plotSpec(const PlotSpec& spec);

// Writes CSV_PATH with .png instead of .csv; the analysis is taken from the
// first header column (time, freq, or none for an operating point). Items
// not in `items` are plotted without quantity and unit.
Error plotCsv(const std::string& csvPath, const std::vector<PlotItem>& items = {});

// "THERMAL_CAPACITANCE" -> "thermal capacitance".
std::string readableQuantity(const std::string& quantity);

}  // namespace engine
