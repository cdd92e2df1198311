// The sets of functions instances are bound to: instances bound alike share
// one set, each keeps the functions it was given, and rebinding starts over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Instance.h"

namespace {

using hostlink::Instance;
using hostlink::SimContext;

// Each stub returns its own number, so a test can call a bound function and tell which one it got,
// as the prepare-function check in the rebinding test does with 2.
long PrepA(CModUser*) { return 1; }
long PrepB(CModUser*) { return 2; }
long InitA(CModUser*) { return 3; }
long CloseA(CModUser*) { return 4; }
const char* SaveA(CModUser*, int, double&) { return "saved"; }

long SimA(CModUser*) { return 5; }
long ValidA(CModUser*) { return 6; }

// One set of functions to bind; a null member is left unbound, and a kind written with four values
// leaves sim and valid null.
struct Bound {
    UMODFct prep, init, close;
    UMODSaveInitValFct save;
    UMODFct sim = nullptr, valid = nullptr;
};

// Only non-null members are set, and in an order unlike the members' order, so a result cannot
// depend on the order of binding.
void Bind(CModUser* u, const Bound& b)
{
    // In the order a library binds: any order, some left out.
    if (b.init)
        u->SetUMODInitFct(b.init);
    if (b.prep)
        u->SetUMODPrepFct(b.prep);
    if (b.save)
        u->SetSpecFct_SaveInitVal(b.save);
    if (b.close)
        u->SetUMODCloseFct(b.close);
    if (b.valid)
        u->SetUMODValidFct(b.valid);
    if (b.sim)
        u->SetUMODSimFct(b.sim);
}

TEST(Bindings, EachInstanceKeepsWhatItWasBoundTo)
{
    // Four kinds: a full set, two partial sets and none; instance i of the rounds below was bound
    // to kinds[i % 4].
    const Bound kinds[] = {
        {PrepA, InitA, CloseA, SaveA, SimA, ValidA},
        {PrepB, InitA, nullptr, nullptr, SimA, nullptr},
        {PrepA, nullptr, CloseA, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    SimContext ctx;
    std::vector<std::unique_ptr<Instance>> made;
    // Three rounds put instances bound alike between instances bound otherwise.
    for (int round = 0; round < 3; ++round) {
        for (const Bound& b : kinds) {
            made.push_back(std::make_unique<Instance>(ctx, "TOY", "X"));
            made.back()->beginBinding(ANLS_DC);
            Bind(made.back().get(), b);
        }
    }
    // A second model bound exactly like kinds[0] must keep its own name while getting the same
    // prepare function.
    Instance other(ctx, "OTHER", "Z");  // another model, bound like the first
    other.beginBinding(ANLS_DC);
    Bind(&other, kinds[0]);
    EXPECT_STREQ(other.GetDefName(), "OTHER");
    EXPECT_EQ(other.prepareFn(), PrepA);
    for (size_t i = 0; i < made.size(); ++i) {
        const Bound& b = kinds[i % 4];
        const Instance& in = *made[i];
        EXPECT_STREQ(in.GetDefName(), "TOY") << i;
        EXPECT_EQ(in.prepareFn(), b.prep) << i;
        EXPECT_EQ(in.initializeFn(), b.init) << i;
        EXPECT_EQ(in.closeFn(), b.close) << i;
        EXPECT_EQ(in.saveInitValFn(), b.save) << i;
        EXPECT_EQ(in.simulateFn(), b.sim) << i;
        EXPECT_EQ(in.validateFn(), b.valid) << i;
    }
    // Instances bound alike share their set: the sets do not grow with them.
    const size_t sets = ctx.bindings.size();
    // Each instance here is destroyed at the end of its iteration; binding one of the four known
    // kinds must reuse a set, so the count stays as it was.
    for (int more = 0; more < 100; ++more) {
        Instance in(ctx, "TOY", "Y");
        in.beginBinding(ANLS_DC);
        Bind(&in, kinds[more % 4]);
    }
    EXPECT_EQ(ctx.bindings.size(), sets);
}

TEST(Bindings, RebindingForAnotherAnalysisStartsOver)
{
    SimContext ctx;
    Instance in(ctx, "TOY", "X");
    in.beginBinding(ANLS_DC);
    Bind(&in, {PrepA, InitA, CloseA, SaveA, SimA, ValidA});
    // Beginning a binding for another analysis clears every function, but not the model's name.
    in.beginBinding(ANLS_TRANSIENT);
    EXPECT_STREQ(in.GetDefName(), "TOY") << "the model's name stays";
    EXPECT_EQ(in.simulateFn(), nullptr);
    EXPECT_EQ(in.validateFn(), nullptr);
    EXPECT_EQ(in.prepareFn(), nullptr);
    EXPECT_EQ(in.initializeFn(), nullptr);
    EXPECT_EQ(in.closeFn(), nullptr);
    EXPECT_EQ(in.saveInitValFn(), nullptr);
    // Binding null after a function leaves the slot empty again.
    in.SetUMODInitFct(InitA);
    in.SetUMODInitFct(nullptr);  // bound and unbound again
    EXPECT_EQ(in.initializeFn(), nullptr);
    in.SetUMODPrepFct(PrepB);
    EXPECT_EQ(in.prepareFn(), PrepB);
    EXPECT_EQ(in.prepareFn()(&in), 2);
}

}  // namespace
