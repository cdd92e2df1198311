// Fuzz target of amsrun's test-bench reader: the input is a test bench. It
// is read from a file; when it reads, what the reader promises is checked:
// every source's waveform fits its shape, its corners move forward in time,
// and the analyses hold positive, finite settings. Errors are fine; crashes,
// hangs, leaks and undefined behaviour are not.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ScratchFiles.h"
#include "TestBench.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

void checkWaveform(const vhdlrun::Waveform& w)
{
    require(!w.check());
    // The simulator walks the corners to place its steps: each lies after the
    // time asked for, or there is none left.
    double t = 0.0;
    for (int k = 0; k < 64; ++k) {
        (void)w.value(t);
        const double corner = w.nextCorner(t);
        if (corner < 0.0)
            break;
        require(corner > t);
        t = corner;
    }
}

void checkAnalysis(const vhdlrun::BenchAnalysis& a)
{
    using Kind = vhdlrun::BenchAnalysis::Kind;
    if (a.kind == Kind::Tran)
        require(a.tstep > 0.0 && a.tstop > 0.0 && a.tmax > 0.0 && std::isfinite(a.tstop));
    if (a.kind == Kind::Ac)
        require(
            a.points >= 1 && a.points <= 1000000 && a.fstart > 0.0 && a.fstop >= a.fstart && std::isfinite(a.fstop));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = (fuzz::scratchFolder() / "bench.tb").string();
    fuzz::writeScratch(path, std::string_view(reinterpret_cast<const char*>(data), size));
    vhdlrun::TestBench bench;
    if (const vhdlrun::Error error = vhdlrun::readTestBench(path, bench)) {
        require(error.loc.file == path);  // a refusal names the test bench and says why
        return 0;
    }
    for (const vhdlrun::BenchSource& s : bench.sources)
        checkWaveform(s.waveform);
    for (const vhdlrun::BenchAnalysis& a : bench.analyses)
        checkAnalysis(a);
    for (const vhdlrun::BenchInstance& i : bench.instances)
        require(!i.name.empty() && i.name.find('.') == std::string::npos && !i.unit.empty());
    return 0;
}
