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
// than 0 (AC magnitudes of 0 have no place on a dB axis) and its largest
// magnitude (which sets the unit a panel shows it in).
struct CsvFacts {
    std::vector<std::string> header;
    std::vector<bool> nonzero;
    std::vector<double> largest;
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
    f.largest.assign(f.header.size(), 0.0);
    while (values && std::getline(in, line)) {
        const std::vector<std::string> cells = splitCsvLine(line);
        for (size_t i = 0; i < cells.size() && i < f.nonzero.size(); ++i) {
            if (cells[i].empty())
                continue;
            const double v = std::fabs(std::strtod(cells[i].c_str(), nullptr));
            f.nonzero[i] = f.nonzero[i] || v != 0.0;
            if (std::isfinite(v))
                f.largest[i] = std::max(f.largest[i], v);
        }
    }
    return f;
}

int columnOf(const CsvFacts& f, const std::string& name)
{
    const auto at = std::find(f.header.begin(), f.header.end(), name);
    return at == f.header.end() ? -1 : static_cast<int>(at - f.header.begin()) + 1;
}

// The values of an axis in a unit that keeps its ticks plain numbers below
// 1000: the unit with an SI prefix ("mWb", "kN"), or, where a prefix would
// misread (a unit with a power, "m³/s", or a prefix of its own, "kg"), a power
// of ten before it ("10⁻³ m³/s").
struct AxisScale {
    double factor = 1.0;  // the values are multiplied by it
    std::string unit;     // the unit of the scaled values
};

bool takesPrefix(const std::string& unit)
{
    if (unit.empty() || unit.rfind("kg", 0) == 0 || unit == "deg" || unit == "dB" || unit == "%")
        return false;
    const std::string first = unit.substr(0, unit.find_first_of("/ *("));
    for (const char c : first)
        if (c == '^' || static_cast<unsigned char>(c) >= 0x80 || std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

AxisScale axisScale(double largest, const std::string& unit)
{
    if (!(largest > 0.0) || !std::isfinite(largest))
        return {1.0, unit};
    const int power = std::clamp(static_cast<int>(std::floor(std::log10(largest) / 3.0)) * 3, -15, 12);
    if (power == 0)
        return {1.0, unit};
    static const char* const kPrefixes[] = {"f", "p", "n", "\u00b5", "m", "", "k", "M", "G", "T"};
    const double factor = std::pow(10.0, -power);
    if (takesPrefix(unit))
        return {factor, kPrefixes[(power + 15) / 3] + unit};
    const std::string ten = readableUnit("10\\" + std::to_string(power) + "super\\");
    return {factor, unit.empty() ? ten : ten + " " + unit};
}

// Column `column` (from 1) as a `using` entry reads it, scaled.
std::string scaled(int column, double factor)
{
    if (factor == 1.0)
        return std::to_string(column);
    char text[64];
    std::snprintf(text, sizeof text, "($%d*%.0e)", column, factor);
    return text;
}

// The name of a panel's items: what the model calls them when they all
// share one description ("current"), else their quantity type, else the
// item's name.
std::string panelQuantity(const std::vector<const PlotItem*>& panel)
{
    const PlotItem& first = *panel[0];
    bool shared = !first.description.empty();
    for (const PlotItem* item : panel)
        shared = shared && item->description == first.description;
    if (shared) {
        std::string d = first.description;
        for (char& c : d)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return d;
    }
    return first.quantity.empty() ? first.name : readableQuantity(first.quantity);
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

// Colours a reader tells apart (and that read on white), by curve; a
// family of more points runs through a gradient in their order instead.
std::string curveColour(size_t index, size_t count)
{
    static const char* const kColours[]
        = {"#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#56b4e9", "#882255", "#555555"};
    constexpr size_t kDistinct = sizeof kColours / sizeof kColours[0];
    if (count <= kDistinct)
        return kColours[index % kDistinct];
    // Blue through green to red.
    const double t = static_cast<double>(index) / static_cast<double>(count - 1);
    const double anchors[3][3] = {{0, 114, 178}, {0, 158, 115}, {213, 94, 0}};
    const int from = t < 0.5 ? 0 : 1;
    const double u = t < 0.5 ? t * 2.0 : t * 2.0 - 1.0;
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x",
        static_cast<int>(anchors[from][0] + u * (anchors[from + 1][0] - anchors[from][0])),
        static_cast<int>(anchors[from][1] + u * (anchors[from + 1][1] - anchors[from][1])),
        static_cast<int>(anchors[from][2] + u * (anchors[from + 1][2] - anchors[from][2])));
    return text;
}

struct Line {
    std::string csv, every, using_, title;
    bool steps = false;
    std::string colour;
    int dash = 1;
};

std::string lineStyle(const Line& line, const PlotSpec& spec)
{
    const std::string with = line.steps ? " with steps" : spec.points ? " with linespoints pointtype 7" : " with lines";
    return with + " linewidth 2 linecolor rgb '" + line.colour + "' dashtype " + std::to_string(line.dash);
}

// One panel: its lines and the legend's entries, or a note when nothing can
// be drawn.
std::string panelScript(const std::vector<Line>& lines, const std::vector<Line>& keys, const std::string& ylabel,
    const std::string& empty, bool last, const PlotSpec& spec)
{
    std::string s = last ? "set xlabel " + quoted(spec.xLabel) + " noenhanced\n" : "unset xlabel\n";
    s += "set ylabel " + quoted(ylabel) + " noenhanced\n";
    if (lines.empty()) {
        s += "set yrange [0:1]\nunset ytics\nunset xtics\nset label 1 " + quoted(empty)
            + " at graph 0.5,0.5 center noenhanced\nplot NaN notitle\nunset label 1\nset ytics\nset xtics\nset "
              "autoscale y\n";
        return s;
    }
    s += "plot ";
    for (size_t i = 0; i < lines.size(); ++i)
        s += (i ? ", \\\n     " : "") + quoted(lines[i].csv)
            + (lines[i].every.empty() ? "" : " every " + lines[i].every) + " using " + lines[i].using_
            + lineStyle(lines[i], spec) + (lines[i].title.empty() ? " notitle" : " title " + quoted(lines[i].title));
    // Entries of the legend alone: a curve of nothing in each one's style.
    for (const Line& key : keys)
        s += ", \\\n     NaN" + lineStyle(key, spec) + " title " + quoted(key.title);
    return s + "\n";
}

}  // namespace

std::string readableQuantity(const std::string& quantity)
{
    std::string s;
    for (char c : quantity)
        s += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

// What the panels of a plot share: the CSV files' facts, the time axis's
// scale, how many rows they take.
struct Layout {
    std::vector<CsvFacts> facts;
    AxisScale x;
    std::string xLabel;
    size_t rows = 0;
};

// The lines of one part of a panel (the values, or AC's magnitude or phase)
// with its legend's entries: one curve per file and item, coloured by file
// in a family (dashed by item where the panel holds several) and by item
// otherwise; `zero` names AC items whose magnitude is 0 everywhere.
void panelLines(const PlotSpec& spec, const Layout& layout, const std::vector<const PlotItem*>& panel, int part,
    double factor, std::vector<Line>& lines, std::vector<Line>& keys, std::string& zero)
{
    const bool family = spec.curves.size() > 1;
    const bool dashed = family && panel.size() > 1;
    for (size_t c = 0; c < spec.curves.size(); ++c) {
        const CsvFacts& facts = layout.facts[c];
        const int x = columnOf(facts, spec.xColumn);
        const std::string xs = scaled(x, layout.x.factor);
        for (size_t k = 0; k < panel.size(); ++k) {
            const PlotItem& item = *panel[k];
            Line line{spec.curves[c].csv, spec.curves[c].every, "", "", item.steps,
                curveColour(family ? c : k, family ? spec.curves.size() : panel.size()),
                dashed ? static_cast<int>(k % 5) + 1 : 1};
            line.title = dashed ? "" : family ? spec.curves[c].label : item.name;
            if (!spec.ac) {
                const int y = columnOf(facts, item.name);
                if (x > 0 && y > 0) {
                    line.using_ = xs + ":" + scaled(y, factor);
                    lines.push_back(line);
                }
                continue;
            }
            const int re = columnOf(facts, item.name + ".re"), im = columnOf(facts, item.name + ".im");
            if (x <= 0 || re <= 0 || im <= 0)
                continue;
            const std::string r = "$" + std::to_string(re), i = "$" + std::to_string(im);
            // A magnitude of 0 at every frequency has no dB value: it is
            // said in the panel instead of failing the plot.
            if (!facts.nonzero[static_cast<size_t>(re - 1)] && !facts.nonzero[static_cast<size_t>(im - 1)]) {
                const std::string name = family ? item.name + " " + spec.curves[c].label : item.name;
                zero += (zero.empty() ? "" : ", ") + name;
                continue;
            }
            const std::string m = "sqrt(" + r + "**2+" + i + "**2)";
            line.using_ = xs + ":"
                + (part == 0 ? "(" + m + ">0 ? 20*log10(" + m + ") : NaN)" : "(atan2(" + i + "," + r + ")*180/pi)");
            lines.push_back(line);
        }
    }
    if (!dashed || lines.empty())
        return;
    for (size_t k = 0; k < panel.size(); ++k)
        keys.push_back({"", "", "", panel[k]->name, false, "#000000", static_cast<int>(k % 5) + 1});
    for (size_t c = 0; c < spec.curves.size(); ++c)
        keys.push_back({"", "", "", spec.curves[c].label, false, curveColour(c, spec.curves.size()), 1});
}

// The largest magnitude a panel's items reach in any file.
double panelLargest(const Layout& layout, const std::vector<const PlotItem*>& panel)
{
    double largest = 0.0;
    for (const CsvFacts& facts : layout.facts)
        for (const PlotItem* item : panel)
            if (const int y = columnOf(facts, item->name); y > 0)
                largest = std::max(largest, facts.largest[static_cast<size_t>(y - 1)]);
    return largest;
}

// The axis label of a part of a panel, with the unit its values are shown in.
std::string partLabel(const PlotSpec& spec, const std::vector<const PlotItem*>& panel, int part, const AxisScale& y)
{
    const std::string quantity = panelQuantity(panel);
    const std::string unit = panel[0]->unit.empty() ? "" : readableUnit(panel[0]->unit);
    if (!spec.ac)
        return quantity + (y.unit.empty() ? "" : " (" + y.unit + ")");
    if (part == 0)
        return "|" + quantity + "| (dB" + (unit.empty() ? "" : " re 1 " + unit) + ")";
    return "phase of " + quantity + " (deg)";
}

Layout layoutOf(const PlotSpec& spec, size_t panels)
{
    Layout layout;
    for (const PlotCurve& c : spec.curves)
        layout.facts.push_back(scanCsv(c.csv, true));
    layout.xLabel = spec.xLabel;
    if (spec.xColumn == "time") {
        double largest = 0.0;
        for (const CsvFacts& facts : layout.facts)
            if (const int x = columnOf(facts, spec.xColumn); x > 0)
                largest = std::max(largest, facts.largest[static_cast<size_t>(x - 1)]);
        layout.x = axisScale(largest, "s");
        layout.xLabel = "time (" + layout.x.unit + ")";
    }
    layout.rows = std::min<size_t>(12, panels * (spec.ac ? 2 : 1));
    return layout;
}

// The right margin: room for the longest legend entry of the plot, the
// same for every panel so that they line up.
double rightMargin(const PlotSpec& spec, int width)
{
    size_t longest = 0;
    for (const PlotItem& item : spec.items)
        longest = std::max(longest, item.name.size());
    for (const PlotCurve& c : spec.curves)
        longest = std::max(longest, c.label.size());
    const double room = static_cast<double>(longest) * 7.5 + 80.0;
    return 1.0 - std::min(0.45, room / width);
}

}  // namespace

std::string plotScript(const PlotSpec& spec)
{
    const auto panels = panelsOf(spec.items);
    const Layout layout = layoutOf(spec, panels.size());
    const size_t rows = layout.rows;
    constexpr int kWidth = 1100;
    const int height = static_cast<int>(std::max<size_t>(1, rows)) * 220 + 60;
    char margins[128];
    std::snprintf(margins, sizeof margins, "set lmargin at screen %.3f\nset rmargin at screen %.3f\n", 110.0 / kWidth,
        rightMargin(spec, kWidth));
    std::string s = "set output " + quoted(spec.png) + "\nset terminal pngcairo size " + std::to_string(kWidth) + ","
        + std::to_string(height)
        + " font ',10'\nset datafile separator ','\nset grid\nset autoscale xfix\nset format x '%g'\nset format y "
          "'%g'\nset key outside right top noenhanced\n"
        + margins;
    if (spec.ac)
        s += "set logscale x\n";
    s += "set multiplot\n";
    PlotSpec shown = spec;
    shown.xLabel = layout.xLabel;
    size_t row = 0;
    for (const auto& panel : panels) {
        const AxisScale y
            = spec.ac ? AxisScale{} : axisScale(panelLargest(layout, panel), readableUnit(panel[0]->unit));
        for (int part = 0; part < (spec.ac ? 2 : 1) && row < rows; ++part, ++row) {
            // Each panel in its band of the picture, at the same left and
            // right margins as the others.
            char band[96];
            std::snprintf(band, sizeof band, "set tmargin at screen %.4f\nset bmargin at screen %.4f\n",
                1.0 - (15.0 + 220.0 * static_cast<double>(row)) / height,
                1.0 - (15.0 + 220.0 * static_cast<double>(row + 1) - 40.0) / height);
            s += band;
            std::vector<Line> lines, keys;
            std::string zero;
            panelLines(spec, layout, panel, part, y.factor, lines, keys, zero);
            const std::string note = zero.empty()
                ? "nothing to plot"
                : zero + (part == 0 ? ": magnitude 0 at every frequency" : ": no phase (0 at every frequency)");
            s += panelScript(lines, keys, partLabel(spec, panel, part, y), note, row + 1 == rows, shown);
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
    std::string script = "set output " + quoted(png) + "\nset terminal pngcairo size 800,"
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
