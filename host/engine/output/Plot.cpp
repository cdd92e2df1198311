// gnuplot driven through a pipe: the script built from the CSV headers and
// the items' declarations.
#include "output/Plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "output/Units.h"

namespace engine {

namespace {

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

std::vector<std::string> splitCsvLine(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, ',');)
        cells.push_back(c);
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

// A CSV file's header, and for each column whether it holds a value other
// than 0 (AC magnitudes of 0 have no place on a dB axis).
struct CsvFacts {
    std::vector<std::string> header;
    std::vector<bool> nonzero;
    bool read = false;
};

CsvFacts scanCsv(const std::string& path, bool values)
{
    CsvFacts f;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return f;
    f.read = true;
    f.header = splitCsvLine(line);
    f.nonzero.assign(f.header.size(), false);
    while (values && std::getline(in, line)) {
        const std::vector<std::string> cells = splitCsvLine(line);
        for (size_t i = 0; i < cells.size() && i < f.nonzero.size(); ++i)
            if (!f.nonzero[i] && !cells[i].empty() && std::strtod(cells[i].c_str(), nullptr) != 0.0)
                f.nonzero[i] = true;
    }
    return f;
}

int columnOf(const CsvFacts& f, const std::string& name)
{
    const auto at = std::find(f.header.begin(), f.header.end(), name);
    return at == f.header.end() ? -1 : static_cast<int>(at - f.header.begin()) + 1;
}

// The axis label of a panel: "temperature (K)", or the item's name.
std::string axisLabel(const PlotItem& item, const char* prefix = "")
{
    std::string label = item.quantity.empty() ? item.name : readableQuantity(item.quantity);
    label = prefix + label;
    if (!item.unit.empty())
        label += " (" + readableUnit(item.unit) + ")";
    return label;
}

// Items grouped into panels by quantity type and unit, in order of first
// appearance; an item without a quantity type has a panel of its own.
std::vector<std::vector<const PlotItem*>> panelsOf(const std::vector<PlotItem>& items)
{
    std::vector<std::vector<const PlotItem*>> panels;
    std::map<std::string, size_t> byKey;
    for (const PlotItem& item : items) {
        const std::string key = item.quantity.empty() ? "\n" + item.name : item.quantity + "\n" + item.unit;
        const auto [at, fresh] = byKey.emplace(key, panels.size());
        if (fresh)
            panels.emplace_back();
        panels[at->second].push_back(&item);
    }
    return panels;
}

struct Line {
    std::string csv, every, using_, title;
    bool steps = false;
};

// One panel: its lines, or a note when none can be drawn.
std::string panelScript(const std::vector<Line>& lines, const std::string& ylabel, const std::string& empty, bool last,
    const PlotSpec& spec, bool legend)
{
    std::string s = last ? "set xlabel " + quoted(spec.xLabel) + " noenhanced\n" : "unset xlabel\n";
    s += "set ylabel " + quoted(ylabel) + " noenhanced\n";
    s += legend ? "set key outside right top noenhanced\n" : "unset key\n";
    if (lines.empty()) {
        s += "set yrange [0:1]\nunset ytics\nunset xtics\nset label 1 " + quoted(empty)
            + " at graph 0.5,0.5 center noenhanced\nplot NaN notitle\nunset label 1\nset ytics\nset xtics\nset "
              "autoscale y\n";
        return s;
    }
    const std::string style = spec.points ? " with linespoints pointtype 7 linewidth 2" : " with lines linewidth 2";
    s += "plot ";
    for (size_t i = 0; i < lines.size(); ++i)
        s += (i ? ", \\\n     " : "") + quoted(lines[i].csv)
            + (lines[i].every.empty() ? "" : " every " + lines[i].every) + " using " + lines[i].using_
            + (lines[i].steps ? " with steps linewidth 2" : style)
            + (legend ? " title " + quoted(lines[i].title) : " notitle");
    return s + "\n";
}

std::string curveTitle(const PlotSpec& spec, const PlotCurve& curve, const PlotItem& item, size_t itemsInPanel)
{
    if (spec.curves.size() <= 1)
        return item.name;
    return itemsInPanel > 1 ? item.name + " " + curve.label : curve.label;
}

}  // namespace

std::string readableQuantity(const std::string& quantity)
{
    std::string s;
    for (char c : quantity)
        s += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string plotScript(const PlotSpec& spec)
{
    std::vector<CsvFacts> facts;
    for (const PlotCurve& c : spec.curves)
        facts.push_back(scanCsv(c.csv, spec.ac));
    const auto panels = panelsOf(spec.items);
    const size_t rows = std::min<size_t>(12, panels.size() * (spec.ac ? 2 : 1));
    const int height = static_cast<int>(std::max<size_t>(1, rows)) * 220 + 90;
    std::string s = "set output " + quoted(spec.png) + "\nset terminal png size 1100,"
        + std::to_string(std::min(height, 4000)) + "\nset datafile separator ','\nset grid\n";
    if (spec.ac)
        s += "set logscale x\n";
    s += "set multiplot layout " + std::to_string(rows) + ",1\nset lmargin 14\n";
    size_t row = 0;
    for (const auto& panel : panels) {
        const bool legend = true;  // names the items and the points
        for (int part = 0; part < (spec.ac ? 2 : 1) && row < rows; ++part, ++row) {
            std::vector<Line> lines;
            std::string zero;
            for (size_t c = 0; c < spec.curves.size(); ++c) {
                const int x = columnOf(facts[c], spec.xColumn);
                for (const PlotItem* item : panel) {
                    const std::string title = curveTitle(spec, spec.curves[c], *item, panel.size());
                    if (!spec.ac) {
                        const int y = columnOf(facts[c], item->name);
                        if (x > 0 && y > 0)
                            lines.push_back({spec.curves[c].csv, spec.curves[c].every,
                                std::to_string(x) + ":" + std::to_string(y), title, item->steps});
                        continue;
                    }
                    const int re = columnOf(facts[c], item->name + ".re"), im = columnOf(facts[c], item->name + ".im");
                    if (x <= 0 || re <= 0 || im <= 0)
                        continue;
                    const std::string r = "$" + std::to_string(re), i = "$" + std::to_string(im);
                    // A magnitude of 0 at every frequency has no dB value:
                    // it is said in the panel instead of failing the plot.
                    if (!facts[c].nonzero[static_cast<size_t>(re - 1)]
                        && !facts[c].nonzero[static_cast<size_t>(im - 1)]) {
                        zero += (zero.empty() ? "" : ", ") + title;
                        continue;
                    }
                    const std::string m = "sqrt(" + r + "**2+" + i + "**2)";
                    const std::string y = part == 0 ? "(" + m + ">0 ? 20*log10(" + m + ") : NaN)"
                                                    : "(atan2(" + i + "," + r + ")*180/pi)";
                    lines.push_back(
                        {spec.curves[c].csv, spec.curves[c].every, std::to_string(x) + ":" + y, title, false});
                }
            }
            std::string label = axisLabel(*panel[0]);
            if (spec.ac && part == 0) {
                label = axisLabel(*panel[0], "|");
                const size_t paren = label.find(" (");
                label = paren == std::string::npos ? label + "| (dB)"
                                                   : label.substr(0, paren) + "| (dB re 1 " + label.substr(paren + 2);
            } else if (spec.ac) {
                label = "phase of "
                    + (panel[0]->quantity.empty() ? panel[0]->name : readableQuantity(panel[0]->quantity)) + " (deg)";
            }
            const std::string note = zero.empty()
                ? "nothing to plot"
                : zero + (part == 0 ? ": magnitude 0 at every frequency" : ": no phase (0 at every frequency)");
            s += panelScript(lines, label, note, row + 1 == rows, spec, legend);
            if (!zero.empty() && !lines.empty() && part == 0)
                s += "# " + zero + ": magnitude 0 at every frequency\n";
        }
    }
    return s + "unset multiplot\n";
}

Error plotSpec(const PlotSpec& spec)
{
    const std::string script = plotScript(spec);
    std::FILE* pipe = popen("gnuplot 2>/dev/null", "w");
    if (pipe == nullptr)
        return failure("cannot start gnuplot to plot " + spec.png);
    std::fputs(script.c_str(), pipe);
    if (pclose(pipe) != 0)
        return failure("gnuplot could not plot " + spec.png + " (is gnuplot installed?)");
    return {};
}

namespace {

// An operating point: the values as a table, with their units.
Error plotTable(const std::string& csvPath, const std::string& png, const std::vector<PlotItem>& items)
{
    std::ifstream in(csvPath);
    std::string header, values;
    std::getline(in, header);
    std::getline(in, values);
    const std::vector<std::string> columns = splitCsvLine(header), cells = splitCsvLine(values);
    const size_t n = std::min(columns.size(), cells.size());
    if (n == 0)
        return {};
    std::string script = "set output " + quoted(png) + "\nset terminal png size 800,"
        + std::to_string(60 + 24 * static_cast<int>(n))
        + "\nunset border\nunset tics\nunset key\nset xrange [0:1]\nset yrange [0:" + std::to_string(n + 1) + "]\n";
    for (size_t i = 0; i < n; ++i) {
        const std::string y = std::to_string(n - i);
        std::string unit;
        for (const PlotItem& item : items)
            if (item.name == columns[i] && !item.unit.empty())
                unit = " " + readableUnit(item.unit);
        script += "set label " + quoted(columns[i]) + " at 0.05," + y + " noenhanced font ',12'\n";
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.10g", std::strtod(cells[i].c_str(), nullptr));
        script += "set label " + quoted(shown + unit) + " at 0.55," + y + " noenhanced font ',12'\n";
    }
    script += "plot NaN\n";
    std::FILE* pipe = popen("gnuplot 2>/dev/null", "w");
    if (pipe == nullptr)
        return failure("cannot start gnuplot to plot " + csvPath);
    std::fputs(script.c_str(), pipe);
    if (pclose(pipe) != 0)
        return failure("gnuplot could not plot " + csvPath + " (is gnuplot installed?)");
    return {};
}

}  // namespace

Error plotCsv(const std::string& csvPath, const std::vector<PlotItem>& items)
{
    const CsvFacts f = scanCsv(csvPath, false);
    if (!f.read)
        return failure("cannot read " + csvPath + " to plot it");
    const std::string png = csvPath.substr(0, csvPath.size() - 4) + ".png";
    if (f.header.empty() || (f.header[0] != "time" && f.header[0] != "freq"))
        return plotTable(csvPath, png, items);
    PlotSpec spec;
    spec.png = png;
    spec.ac = f.header[0] == "freq";
    spec.xColumn = f.header[0];
    spec.xLabel = spec.ac ? "frequency (Hz)" : "time (s)";
    spec.curves.push_back({csvPath, "", ""});
    for (size_t i = 1; i < f.header.size(); i += spec.ac ? 2 : 1) {
        std::string name = f.header[i];
        if (spec.ac)
            name = name.substr(0, name.size() - 3);
        PlotItem item{name, "", ""};
        for (const PlotItem& known : items)
            if (known.name == name)
                item = known;
        spec.items.push_back(item);
    }
    if (spec.items.empty())
        return {};
    return plotSpec(spec);
}

}  // namespace engine
