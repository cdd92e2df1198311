// Runs rc.net in the installed domsim with the outside library and compares
// the node against v(t) = I/G + (V0 − I/G)·exp(−G·t/C), v = I/G in DC.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rows of a CSV file with a header line; the columns named are returned.
std::vector<std::vector<double>> read(const std::string& path, std::vector<std::string>& header)
{
    // Returns no rows when the file cannot be opened or is empty, and then leaves header
    // untouched. The first line is split on commas into header, and each later line becomes one
    // row with one value per field. strtod turns a field it cannot read into 0, so a bad field
    // shows up as a wrong value rather than an error. Rows are not checked against the header
    // width.
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return rows;
    std::stringstream h(line);
    for (std::string c; std::getline(h, c, ',');)
        header.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream r(line);
        std::vector<double> row;
        for (std::string v; std::getline(r, v, ',');)
            row.push_back(std::strtod(v.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 marks wrong usage; status 1 below marks a failed simulation or failed checks.
    if (argc != 5) {
        std::fprintf(stderr, "usage: check_rc DOMSIM LIBRARY NETLIST OUTDIR\n");
        return 2;
    }
    const std::string out = argv[4];
    // Each argument is wrapped in single quotes so paths with spaces reach domsim as one argument;
    // -q and --lib come before the output directory and the netlist.
    const std::string command = std::string("'") + argv[1] + "' -q --lib '" + argv[2] + "' -o '" + out + "' '" +
                                argv[3] + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "domsim failed: %s\n", command.c_str());
        return 1;
    }
    // With these values the DC level is i/g = 2 and the time constant is c/g = 4. At t = 8 the
    // expected value is 2·(1 − e^−2) ≈ 1.729.
    const double c = 2, g = 0.5, i = 1, v0 = 0;
    int failures = 0;
    std::vector<std::string> opHeader, tranHeader;
    const auto op = read(out + "/op.csv", opHeader);
    // op.csv must hold exactly one row and the single column X1.V, equal to 2 within 1e-9.
    if (op.size() != 1 || opHeader.size() != 1 || opHeader[0] != "X1.V" || std::fabs(op[0][0] - i / g) > 1e-9) {
        std::fprintf(stderr, "op.csv: expected X1.V = %g\n", i / g);
        ++failures;
    }
    const auto tran = read(out + "/tran.csv", tranHeader);
    // The program stops here instead of counting a failure, because the loop below reads row[0]
    // and row[1] of every row.
    if (tranHeader.size() != 2 || tranHeader[1] != "X1.V" || tran.size() < 50) {
        std::fprintf(stderr, "tran.csv: expected the columns time, X1.V and at least 50 rows\n");
        return 1;
    }
    for (const auto& row : tran) {
        const double t = row[0];
        const double expected = i / g + (v0 - i / g) * std::exp(-g * t / c);
        // The tolerance is 0.5% of the DC level, which is 0.01 with these values.
        if (std::fabs(row[1] - expected) > 5e-3 * (i / g)) {
            std::fprintf(stderr, "t = %g: X1.V = %.9g, expected %.9g\n", t, row[1], expected);
            ++failures;
        }
    }
    // The run must end at t = 8, which is two time constants.
    if (std::fabs(tran.back()[0] - 8) > 1e-9) {
        std::fprintf(stderr, "tran.csv ends at %g, not 8\n", tran.back()[0]);
        ++failures;
    }
    std::printf("%zu transient points checked, %d failures\n", tran.size(), failures);
    return failures == 0 ? 0 : 1;
}
