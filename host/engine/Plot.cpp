// gnuplot driven through a pipe.
#include "Plot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
// Inside gnuplot's single-quoted strings a quote is written twice: it's becomes 'it''s'.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// One panel per recorded item, stacked over a shared x axis, so that items
// of different sizes and units each get a readable scale.
std::string panels(const std::string& csv, const std::vector<std::string>& names,
                   const std::vector<std::string>& columns, const std::string& xlabel, bool logx, bool logy)
{
    const size_t n = names.size();
    // Each panel gets 190 px, plus 90 px for the axis and the margins. Twelve panels give 2370 px.
    // The cap of 4000 would be reached only from 21 panels up.
    const int height = static_cast<int>(std::max<size_t>(1, n)) * 190 + 90;
    std::string script = "set terminal png size 1000," + std::to_string(std::min(height, 4000)) +
                         "\nset datafile separator ','\nset grid\n";
    if (logx)
        script += "set logscale x\n";
    if (logy)
        script += "set logscale y\n";
    // The panels are stacked in n rows and one column. A fixed left margin keeps their plot areas
    // aligned.
    script += "set multiplot layout " + std::to_string(n) + ",1\nset lmargin 12\n";
    for (size_t i = 0; i < n; ++i) {
        // Only the bottom panel carries the x label, because every panel shares the x axis.
        script += i + 1 == n ? "set xlabel " + quoted(xlabel) + "\n" : "unset xlabel\n";
        // noenhanced keeps underscores in the names from turning into subscripts. columns[i] is a
        // gnuplot `using` expression: a column number, or a bracketed formula.
        script += "set title " + quoted(names[i]) + " noenhanced\nplot " + quoted(csv) + " using 1:" + columns[i] +
                  " with lines linewidth 2 notitle\n";
    }
    return script + "unset multiplot\n";
}

}  // namespace

// Only the header and the first data row are read; the data row is used only for an operating
// point.
Error plotCsv(const std::string& csvPath)
{
    std::ifstream in(csvPath);
    std::string header, values;
    if (!std::getline(in, header))
        return failure("cannot read " + csvPath + " to plot it");
    std::getline(in, values);
    std::vector<std::string> columns;
    std::stringstream ss(header);
    for (std::string c; std::getline(ss, c, ',');)
        columns.push_back(c);
    // The last four characters are taken to be ".csv": out/a/tran.csv becomes out/a/tran.png.
    const std::string png = csvPath.substr(0, csvPath.size() - 4) + ".png";
    const size_t limit = 12;  // panels in one picture
    std::vector<std::string> names, expressions;
    std::string script;
    if (!columns.empty() && columns[0] == "time") {
        for (size_t i = 1; i < columns.size() && names.size() < limit; ++i) {
            names.push_back(columns[i]);
            // gnuplot counts columns from 1, so header entry i is gnuplot column i+1.
            expressions.push_back(std::to_string(i + 1));
        }
        // A file with no recorded items is simply not plotted, and no error is returned.
        if (names.empty())
            return {};
        script = panels(csvPath, names, expressions, "time (s)", false, false);
    } else if (!columns.empty() && columns[0] == "freq") {
        // The columns come in NAME.re, NAME.im pairs. Dropping the three characters ".re" gives
        // the name, and the pair is drawn as its magnitude. With header freq,v.re,v.im, the panel
        // |v| plots sqrt($2**2+$3**2).
        for (size_t i = 1; i + 1 < columns.size() && names.size() < limit; i += 2) {
            const std::string re = std::to_string(i + 1), im = std::to_string(i + 2);
            names.push_back("|" + columns[i].substr(0, columns[i].size() - 3) + "|");
            expressions.push_back("(sqrt($" + re + "**2+$" + im + "**2))");
        }
        if (names.empty())
            return {};
        script = panels(csvPath, names, expressions, "frequency (Hz)", true, true);
    } else {
        // An operating point: the values as a table.
        std::vector<std::string> cells;
        std::stringstream vs(values);
        for (std::string v; std::getline(vs, v, ',');)
            cells.push_back(v);
        const size_t n = std::min(columns.size(), cells.size());
        if (n == 0)
            return {};
        script = "set terminal png size 700," + std::to_string(60 + 24 * static_cast<int>(n)) +
                 "\nunset border\nunset tics\nunset key\nset xrange [0:1]\nset yrange [0:" + std::to_string(n + 1) +
                 "]\n";
        for (size_t i = 0; i < n; ++i) {
            // Row i is drawn at y = n-i, so the first column ends up at the top. The y range
            // 0..n+1 leaves a row of space above and below.
            const std::string y = std::to_string(n - i);
            script += "set label " + quoted(columns[i]) + " at 0.05," + y + " noenhanced font ',12'\n";
            char shown[64];
            // Re-reading the value and printing it with 10 digits shortens the 17-digit text, so
            // 0.10000000000000001 is shown as 0.1.
            std::snprintf(shown, sizeof shown, "%.10g", std::strtod(cells[i].c_str(), nullptr));
            script += "set label " + quoted(shown) + " at 0.55," + y + " noenhanced font ',12'\n";
        }
        // Plotting NaN draws no curve, but it makes gnuplot write the picture with its labels.
        script += "plot NaN\n";
    }
    script = "set output " + quoted(png) + "\n" + script;
    // gnuplot's own messages are thrown away. A failure, including a missing gnuplot behind the
    // shell, shows up only in the status that pclose returns.
    std::FILE* pipe = popen("gnuplot 2>/dev/null", "w");
    if (pipe == nullptr)
        return failure("cannot start gnuplot to plot " + csvPath);
    std::fputs(script.c_str(), pipe);
    if (pclose(pipe) != 0)
        return failure("gnuplot could not plot " + csvPath + " (is gnuplot installed?)");
    return {};
}

}  // namespace engine
