// gnuplot driven through a pipe.
#include "Plot.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}
}  // namespace

Error plotCsv(const std::string& csvPath)
{
    std::ifstream in(csvPath);
    std::string header;
    if (!std::getline(in, header))
        return failure("cannot read " + csvPath + " to plot it");
    std::vector<std::string> columns;
    std::stringstream ss(header);
    for (std::string c; std::getline(ss, c, ',');)
        columns.push_back(c);
    const std::string png = csvPath.substr(0, csvPath.size() - 4) + ".png";
    std::string script = "set terminal png size 1000,640\nset output " + quoted(png) +
                         "\nset datafile separator ','\nset key outside right top noenhanced\nset grid\n";
    const size_t limit = 20;
    std::string plot;
    if (!columns.empty() && columns[0] == "time") {
        script += "set xlabel 'time (s)'\n";
        for (size_t i = 1; i < columns.size() && i <= limit; ++i)
            plot += (plot.empty() ? "" : ", ") + quoted(csvPath) + " using 1:" + std::to_string(i + 1) +
                    " with lines title " + quoted(columns[i]);
    } else if (!columns.empty() && columns[0] == "freq") {
        script += "set xlabel 'frequency (Hz)'\nset ylabel 'magnitude'\nset logscale xy\n";
        for (size_t i = 1; i + 1 < columns.size() && i / 2 < limit; i += 2) {
            const std::string re = std::to_string(i + 1), im = std::to_string(i + 2);
            std::string name = columns[i].substr(0, columns[i].size() - 3);
            plot += (plot.empty() ? "" : ", ") + quoted(csvPath) + " using 1:(sqrt($" + re + "**2+$" + im +
                    "**2)) with lines title " + quoted(name);
        }
    } else {
        script += "set style fill solid 0.5\nset boxwidth 0.8\nset xtics rotate by -45 noenhanced\n";
        for (size_t i = 0; i < columns.size() && i < limit; ++i)
            plot += (plot.empty() ? "" : ", ") + quoted(csvPath) + " every ::1::1 using (" + std::to_string(i) +
                    "):" + std::to_string(i + 1) + ":xtic(" + quoted(columns[i]) + ") with boxes notitle";
        if (plot.empty())
            return {};
    }
    if (plot.empty())
        return {};
    script += "plot " + plot + "\n";
    std::FILE* pipe = popen("gnuplot 2>/dev/null", "w");
    if (pipe == nullptr)
        return failure("cannot start gnuplot to plot " + csvPath);
    std::fputs(script.c_str(), pipe);
    if (pclose(pipe) != 0)
        return failure("gnuplot could not plot " + csvPath + " (is gnuplot installed?)");
    return {};
}

}  // namespace engine
