// gnuplot driven through a pipe.
#include "Plot.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vhdlrun {

namespace {

// Wraps s in single quotes for a gnuplot script and doubles each embedded single quote, so it's
// becomes 'it''s'.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// Caps the panels in one image: recorded items beyond the twelfth are not plotted.
constexpr std::size_t kMaxPanels = 12;

}  // namespace

// Only the header and the first data row are read here; gnuplot reads the rest of the file itself
// through the plot commands the script names it in.
Error plotCsv(const std::string& csvPath, const std::vector<bool>& steps)
{
    std::ifstream in(csvPath);
    std::string header, first;
    if (!std::getline(in, header))
        return failure("cannot read " + csvPath + " to plot it");
    // The first data row is used only by the operating-point table below.
    std::getline(in, first);
    std::vector<std::string> columns;
    std::stringstream split(header);
    for (std::string c; std::getline(split, c, ',');)
        columns.push_back(c);
    // The image path is the CSV path with its last four characters replaced, so run.csv gives
    // run.png.
    const std::string png = csvPath.substr(0, csvPath.size() - 4) + ".png";
    std::string script = "set output " + quoted(png) + "\nset datafile separator ','\nset grid\n";
    // The first header cell picks the layout: time gives one panel per column, freq gives one
    // panel per pair of columns, and anything else gives a table of names and first-row values.
    const bool overTime = !columns.empty() && columns[0] == "time";
    const bool overFrequency = !columns.empty() && columns[0] == "freq";
    if (overTime || overFrequency) {
        std::vector<std::string> names, usingClauses;
        std::vector<bool> step;
        if (overTime) {
            for (std::size_t k = 1; k < columns.size() && names.size() < kMaxPanels; ++k) {
                names.push_back(columns[k]);
                usingClauses.push_back("1:" + std::to_string(k + 1));
                // steps is indexed from the first column after time, so header column k reads
                // steps[k - 1]; a missing entry means lines, not steps.
                step.push_back(k - 1 < steps.size() && steps[k - 1]);
            }
        } else {
            // Columns come in pairs from column 1, real part then imaginary part, and gnuplot
            // counts columns from 1, hence $k+1 and $k+2; a final unpaired column is dropped and
            // the title is the real column's name less its last three characters.
            for (std::size_t k = 1; k + 1 < columns.size() && names.size() < kMaxPanels; k += 2) {
                const std::string re = std::to_string(k + 1), im = std::to_string(k + 2);
                names.push_back("|" + columns[k].substr(0, columns[k].size() - 3) + "|");
                usingClauses.push_back("1:(sqrt($" + re + "**2+$" + im + "**2))");
                step.push_back(false);
            }
            script += "set logscale x\n";
        }
        if (names.empty())
            return {};
        // 190 pixels per panel plus 90, capped at 4000; three panels give 660.
        const int height = static_cast<int>(std::min<std::size_t>(names.size() * 190 + 90, 4000));
        script = "set terminal png size 1000," + std::to_string(height) + "\n" + script + "set multiplot layout "
            + std::to_string(names.size()) + ",1\nset lmargin 12\nset offsets 0,0,0.1,0.1\n";
        for (std::size_t k = 0; k < names.size(); ++k) {
            // Only the bottom panel carries the x label, so the stacked panels share one axis
            // caption.
            script += k + 1 == names.size()
                ? std::string("set xlabel ") + (overTime ? "'time (s)'" : "'frequency (Hz)'") + "\n"
                : "unset xlabel\n";
            // noenhanced keeps characters such as _ and ^ in names literal instead of being read
            // as gnuplot's sub- and superscript markup.
            script += "set title " + quoted(names[k]) + " noenhanced\nplot " + quoted(csvPath) + " using "
                + usingClauses[k] + (step[k] ? " with steps" : " with lines") + " linewidth 2 notitle\n";
        }
        script += "unset multiplot\n";
    } else {
        std::vector<std::string> cells;
        std::stringstream values(first);
        for (std::string v; std::getline(values, v, ',');)
            cells.push_back(v);
        const std::size_t n = std::min(columns.size(), cells.size());
        if (n == 0)
            return {};
        // One row per item: 24 pixels each plus 60; item k sits at y = n - k in a y range of 0 to
        // n + 1, so with n = 3 the first item is at y = 3, at the top.
        script = "set terminal png size 700," + std::to_string(60 + 24 * n) + "\n" + script
            + "unset border\nunset tics\nunset key\nunset grid\nset xrange [0:1]\nset yrange [0:"
            + std::to_string(n + 1) + "]\n";
        for (std::size_t k = 0; k < n; ++k) {
            const std::string y = std::to_string(n - k);
            script += "set label " + quoted(columns[k]) + " at 0.05," + y + " noenhanced\n";
            script += "set label " + quoted(cells[k]) + " at 0.55," + y + " noenhanced\n";
        }
        // Plotting NaN draws no data but makes gnuplot render the labels into the image.
        script += "plot NaN\n";
    }
    // gnuplot's error output is discarded, so a failure shows only in the exit status pclose
    // returns.
    std::FILE* pipe = popen("gnuplot 2>/dev/null", "w");
    if (!pipe)
        return failure("cannot start gnuplot to plot " + csvPath);
    std::fputs(script.c_str(), pipe);
    if (pclose(pipe) != 0)
        return failure("gnuplot could not plot " + csvPath + " (is gnuplot installed?)");
    return {};
}

}  // namespace vhdlrun
