// The host's instance records: shared declarations, name look-up by pointer
// and by text, faults for misuse, equations, the DC hand-over and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Instance.h"

namespace {

using hostlink::Instance;
using hostlink::SimContext;

// Two THERMAL pins, then four declarations, six in all; K is the first non-pin declaration, read
// back as node(0), with its info, unit and quantity type set after it is added.
long PrepareToy(CModUser* u)
{
    u->AddNode__c("A", "THERMAL");
    u->AddNode__c("B", "THERMAL");
    u->AddNode_nc("K", 3.0, NODE_KIND_PARAMETER, 0);
    u->SetInfoNode_nc("K", "Resistance", 1033);
    u->SetUnitNameNode_nc("K", "K/W", "THERMAL_RESISTANCE");
    u->AddNode_nc("OUT", 2.0, NODE_KIND_OUTPUT, 0);
    u->AddNode_nc("NAT", "", NODE_KIND_PARAMETER, 0);
    u->SetDataTypeNode_nc("NAT", DATATYPE_STRING);
    u->AddNode_State("ACROSS", 0.0);
    return 1;
}

// Same pins as PrepareToy but K with another default and only three declarations, so it cannot
// reuse PrepareToy's shared declarations.
long PrepareOther(CModUser* u)
{
    u->AddNode__c("A", "THERMAL");
    u->AddNode__c("B", "THERMAL");
    u->AddNode_nc("K", 4.0, NODE_KIND_PARAMETER, 0);  // another default: not the shared declarations
    return 1;
}

// Builds one instance in a context of its own and runs the given prepare function between
// beginPrepare and endPrepare; ctx is declared before inst, so it is built first and outlives the
// instance that refers to it.
struct Made {
    SimContext ctx;
    std::unique_ptr<Instance> inst;
    explicit Made(UMODFct prep, hostlink::Schema* shared = nullptr, const char* name = "R1")
        : inst(std::make_unique<Instance>(ctx, "TOY", name))
    {
        inst->beginPrepare(shared);
        prep(inst.get());
        // endPrepare's text is kept; an empty text means the declarations were accepted.
        error = inst->endPrepare();
    }
    std::string error;
};

TEST(InstanceRecords, DeclarationsAreSharedUntilAnInstanceDeclaresOtherwise)
{
    // The first instance has nothing to share from, so its declarations become the shared ones.
    Made first(PrepareToy);
    ASSERT_EQ(first.error, "");
    // Declaring the same things again, the second instance is handed the first one's shared
    // declarations and keeps them.
    Made second(PrepareToy, first.inst->sharedSchema(), "R2");
    EXPECT_EQ(second.inst->sharedSchema(), first.inst->sharedSchema());
    // The other default for K makes this instance's declarations differ, so it gets declarations
    // of its own: three of them, with K at 4.0.
    Made other(PrepareOther, first.inst->sharedSchema(), "R3");
    EXPECT_NE(other.inst->sharedSchema(), first.inst->sharedSchema());
    EXPECT_EQ(other.inst->schema().decls.size(), 3u);
    EXPECT_EQ(other.inst->GetValNode_nc("K"), 4.0);
    // Building other's own declarations must not alter the six shared ones or K's info, unit and
    // quantity type.
    EXPECT_EQ(first.inst->schema().decls.size(), 6u) << "the shared declarations are untouched";
    const hostlink::Decl& k = first.inst->schema().node(0);
    EXPECT_EQ(k.info, "Resistance");
    EXPECT_EQ(k.unit, "K/W");
    EXPECT_EQ(k.quantityType, "THERMAL_RESISTANCE");
}

// A later instance's declarations are recognised as the shared ones whether
// its texts are the first instance's literals or copies elsewhere; a text
// that differs, wherever it lies, gives the instance declarations of its own.
TEST(InstanceRecords, DeclarationsFromAnyStorageAreComparedByText)
{
    // The five texts an instance gives while it declares: K's name, the pin nature, and K's info,
    // unit and quantity type.
    struct Texts {
        const char* name;
        const char* nature;
        const char* info;
        const char* unit;
        const char* type;
    };
    const Texts literals{"K", "THERMAL", "Resistance", "K/W", "THERMAL_RESISTANCE"};
    auto prepare = [](CModUser* u, const Texts& t) {
        u->AddNode__c("A", t.nature);
        u->AddNode_nc(t.name, 3.0, NODE_KIND_PARAMETER, 0);
        u->SetInfoNode_nc(t.name, t.info, 1033);
        u->SetUnitNameNode_nc(t.name, t.unit, t.type);
    };
    struct Case {
        const char* what;
        int field;  // the text given from a copy (-1: none), or changed (10 + field)
        bool shared;
    };
    const Case cases[] = {
        {"the same literals", -1, true},
        {"the name from a copy", 0, true},
        {"the nature from a copy", 1, true},
        {"the info from a copy", 2, true},
        {"the unit from a copy", 3, true},
        {"the quantity type from a copy", 4, true},
        {"another name", 10, false},
        {"another nature", 11, false},
        {"another info", 12, false},
        {"another unit", 13, false},
        {"another quantity type", 14, false},
    };
    // Each case starts a new context whose first instance declares from the literals, so the cases
    // cannot affect one another.
    for (const Case& c : cases) {
        SimContext ctx;
        Instance first(ctx, "TOY", "R1");
        first.beginPrepare(nullptr);
        prepare(&first, literals);
        ASSERT_EQ(first.endPrepare(), "");
        // Copies on the stack: same text, another address.
        char copies[5][32];
        // given starts as the literals; each field is also copied to the stack, and the case
        // decides which field is passed from there.
        const char* given[5] = {literals.name, literals.nature, literals.info, literals.unit, literals.type};
        // For field f, case f passes the copy unchanged (same text, other address), while case 10
        // + f first replaces its first letter with 'Z', so "K" becomes "Z" and "THERMAL" becomes
        // "ZHERMAL".
        for (int f = 0; f < 5; ++f) {
            std::strcpy(copies[f], given[f]);
            if (c.field == f)
                given[f] = copies[f];
            if (c.field == 10 + f) {
                copies[f][0] = 'Z';
                given[f] = copies[f];
            }
        }
        Instance second(ctx, "TOY", "R2");
        // The second instance is offered the first one's declarations and keeps them only if every
        // text compares equal.
        second.beginPrepare(first.sharedSchema());
        prepare(&second, {given[0], given[1], given[2], given[3], given[4]});
        ASSERT_EQ(second.endPrepare(), "") << c.what;
        EXPECT_EQ(second.sharedSchema() == first.sharedSchema(), c.shared) << c.what;
        const hostlink::Decl& k = second.schema().node(0);
        // Whether shared or its own, the second instance reads back exactly the texts it gave.
        EXPECT_EQ(k.name, given[0]) << c.what;
        EXPECT_EQ(second.schema().pin(0).nature, given[1]) << c.what;
        EXPECT_EQ(k.info, given[2]) << c.what;
        EXPECT_EQ(k.unit, given[3]) << c.what;
        EXPECT_EQ(k.quantityType, given[4]) << c.what;
        // Even when a changed text gives the second instance its own declarations, the first one's
        // info stays as declared.
        EXPECT_EQ(first.schema().node(0).info, "Resistance") << c.what << ": the shared declarations are untouched";
    }
}

TEST(InstanceRecords, OnlyTextsOfALoadedImageCountAsLiterals)
{
    // Three texts in the loaded images (a literal, a static array, a text of the host library
    // itself) and three that are not (stack, heap, null).
    static const char kStatic[] = "static";
    char onStack[] = "stack";
    const auto onHeap = std::make_unique<char[]>(8);
    std::strcpy(onHeap.get(), "heap");
    const struct {
        const char* what;
        const char* text;
        bool literal;
    } cases[] = {
        {"a string literal", "K", true},
        {"a static array", kStatic, true},
        {"a literal of the host library", hostlink::declKindName(hostlink::DeclKind::Pin), true},
        {"a text on the stack", onStack, false},
        {"a text on the heap", onHeap.get(), false},
        {"no text", nullptr, false},
    };
    // Literal returns the text itself for image storage and nullptr for all others, including a
    // null text.
    for (const auto& c : cases)
        EXPECT_EQ(hostlink::DeclTexts::Literal(c.text), c.literal ? c.text : nullptr) << c.what;
}

TEST(InstanceRecords, NamesFromAnyStorageFindTheSameQuantity)
{
    Made m(PrepareToy);
    // setParameter returns an empty text when it accepts the value.
    ASSERT_EQ(m.inst->setParameter("K", 7.5), "");
    EXPECT_EQ(m.inst->GetValNode_nc("K"), 7.5);  // a literal: cached by address
    EXPECT_EQ(m.inst->GetValNode_nc("K"), 7.5);
    // The stack buffer first holds "K", then "OUT" at the same address, so the look-up by text
    // must not answer from what it remembered for that address.
    char buffer[8];
    std::strcpy(buffer, "K");
    EXPECT_EQ(m.inst->GetValNode_nc(buffer), 7.5);  // stack text: found by its text
    std::strcpy(buffer, "OUT");
    m.inst->SetValNode_nc(buffer, 1.25);  // same address, other name
    EXPECT_EQ(m.inst->GetValNode_nc("OUT"), 1.25);
    // K is still 7.5 after OUT was written through the reused buffer: the write reached OUT only.
    EXPECT_EQ(m.inst->GetValNode_nc("K"), 7.5);
    // A heap text from a std::string finds the state node ACROSS like the literal does.
    const std::string heap = "ACROSS";
    m.inst->SetValNode_State(heap.c_str(), -2.0);
    EXPECT_EQ(m.inst->GetValNode_State("ACROSS"), -2.0);
    // K was set by the user and reads 1; NAT never was and reads 0.
    EXPECT_EQ(m.inst->IsParamSetFlag("K"), 1);
    EXPECT_EQ(m.inst->IsParamSetFlag("NAT"), 0);
    // None of these look-ups recorded a fault.
    EXPECT_EQ(m.ctx.fault, "");
}

TEST(InstanceRecords, AParameterSetByItsDeclarationIsSetAsByItsName)
{
    // Two instances from the same declarations: one set by name, one by the declaration that
    // findDecl returns.
    Made byName(PrepareToy);
    Made byDecl(PrepareToy);
    const hostlink::Schema& schema = byDecl.inst->schema();
    ASSERT_EQ(byName.inst->setParameter("K", 7.5), "");
    // Setting through the declaration stores the value and the set-flag just as the name does.
    ASSERT_EQ(byDecl.inst->setParameterDecl(schema.findDecl("K"), 7.5), "");
    EXPECT_EQ(byDecl.inst->GetValNode_nc("K"), 7.5);
    EXPECT_EQ(byDecl.inst->IsParamSetFlag("K"), byName.inst->IsParamSetFlag("K"));
    // Setting K did not mark the output OUT as set.
    EXPECT_EQ(byDecl.inst->IsParamSetFlag("OUT"), 0);
    // Not a parameter: the same answer as by the name.
    for (const char* name : {"OUT", "NAT"})
        EXPECT_EQ(byDecl.inst->setParameterDecl(schema.findDecl(name), 1.0), byName.inst->setParameter(name, 1.0))
            << name;
}

// A refusal is a non-empty text: an unknown name, an output, a number for a text parameter and a
// text for a number parameter are refused; a text for NAT is accepted and read back.
TEST(InstanceRecords, UserParametersAreCheckedByKind)
{
    Made m(PrepareToy);
    EXPECT_NE(m.inst->setParameter("NOPE", 1), "");
    EXPECT_NE(m.inst->setParameter("OUT", 1), "") << "an output is not a parameter";
    EXPECT_NE(m.inst->setParameter("NAT", 1), "") << "a text parameter takes a text";
    EXPECT_EQ(m.inst->setText("NAT", "FLUIDIC"), "");
    EXPECT_STREQ(m.inst->GetValNode_ncStrg("NAT"), "FLUIDIC");
    EXPECT_NE(m.inst->setText("K", "x"), "");
}

TEST(InstanceRecords, MisuseIsRecordedAsAFaultAndTouchesNothingOutside)
{
    // Each case misuses the instance once through the model's interface.
    struct Case {
        const char* what;
        void (*act)(CModUser*);
    };
    // Entry (0,0) is the only one declared, so (1,1) is undeclared; variable 9 and right-hand side
    // 40 lie beyond the instance's variables; AddNode_State comes after prepare ended; the
    // hand-over was never stored, yet GetDCUserData still returns a non-null pointer.
    const Case cases[] = {
        {"unknown parameter", [](CModUser* u) { (void)u->GetValNode_nc("MISSING"); }},
        {"unknown state node", [](CModUser* u) { u->SetValNode_State("MISSING", 1); }},
        {"undeclared entry", [](CModUser* u) { u->SetRealGSEntry(1, 1, 2.0); }},
        {"entry far outside", [](CModUser* u) { u->SetRealGSEntry(100000, -5, 2.0); }},
        {"variable out of range", [](CModUser* u) { (void)u->GetSVVal(9); }},
        {"negative variable", [](CModUser* u) { (void)u->GetDSVVal(-1); }},
        {"rhs beyond the variables", [](CModUser* u) { u->SetRealRSEntry(40, 1.0); }},
        {"declaration outside prepare", [](CModUser* u) { u->AddNode_State("LATE", 0.0); }},
        {"hand-over never stored", [](CModUser* u) { EXPECT_NE(u->GetDCUserData(nullptr), nullptr); }},
    };
    // A fresh instance per case, initialized with one entry, so each fault comes from that case's
    // misuse alone.
    for (const Case& c : cases) {
        Made m(PrepareToy);
        m.inst->beginInitialize(ANLS_DC);
        m.inst->SetSymbolicGSEntry(0, 0);
        m.inst->endInitialize();
        c.act(m.inst.get());
        EXPECT_NE(m.ctx.fault, "") << c.what;
        // The fault names the instance that caused it.
        EXPECT_EQ(m.ctx.faultBy, m.inst.get()) << c.what;
    }
}

TEST(InstanceRecords, EntriesRhsAndInitialValuesOfAnAnalysis)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    // Three entries in declaration order: (0,2) is entry 0, (2,2) entry 1 as a derivative, (1,1)
    // entry 2 as Jacobian only; the highest index 2 gives three variables.
    in.beginInitialize(ANLS_TRANSIENT);
    in.SetSymbolicGSEntry(0, 2);
    in.SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    in.SetSymbolicGSEntry(1, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    in.SetRealGSEntry(0, 2, 1.0);  // written at initialize, kept afterwards
    // An initial value is kept for variable 2 only; variable 0 has none.
    in.SetSVVal(2, 0.5);
    in.endInitialize();
    EXPECT_EQ(in.varCount(), 3);
    EXPECT_EQ(in.entryCount(), 3);
    EXPECT_EQ(in.entryKind(1), GS_ENTRY_DERIVATIVE);
    EXPECT_EQ(in.entryKind(2), GS_ENTRY_JACOBIAN_ONLY);
    EXPECT_TRUE(in.hasInitial(2));
    EXPECT_FALSE(in.hasInitial(0));
    EXPECT_EQ(in.initial(2), 0.5);
    EXPECT_EQ(in.entryValues()[0], 1.0);
    // A write after initialize goes to the entry declared for its row and column, not to its
    // position: (2,2) reaches entry 1, (1,1) entry 2.
    in.SetRealGSEntry(2, 2, -4.0);
    in.SetRealGSEntry(1, 1, 9.0);
    in.SetRealRSEntry(1, 3.0);
    EXPECT_EQ(in.entryValues()[1], -4.0);
    EXPECT_EQ(in.entryValues()[2], 9.0);
    EXPECT_EQ(in.rhs()[1], 3.0);

    // The solution and its derivative through the variable map.
    const double x[] = {10.0, 20.0, 30.0, 40.0};
    // hist is added to D times the solution value to give the derivative.
    const double hist[] = {1.0, 2.0, 3.0, 4.0};
    // varMap turns an instance variable into a solution index: variable 0 reads x[3] = 40 and
    // hist[3] = 4, so its derivative is 2 * 40 + 4 = 84; -1 reads 0 for both.
    in.varMap()[0] = 3;
    in.varMap()[1] = -1;  // reference
    in.varMap()[2] = 0;
    m.ctx.x = x;
    m.ctx.hist = hist;
    m.ctx.D = 2.0;
    EXPECT_EQ(in.GetSVVal(0), 40.0);
    EXPECT_EQ(in.GetSVVal(1), 0.0);
    EXPECT_EQ(in.GetDSVVal(0), 2.0 * 40.0 + 4.0);
    EXPECT_EQ(in.GetDSVVal(1), 0.0);
    // After a DC initialize the derivative of variable 0 reads 0 although the map and hist are
    // unchanged.
    m.ctx.analysis = ANLS_DC;
    in.beginInitialize(ANLS_DC);
    in.endInitialize();
    EXPECT_EQ(in.GetDSVVal(0), 0.0) << "no derivative in DC";
    EXPECT_EQ(m.ctx.fault, "");
}

// What one instance writes while it initializes (right-hand side, initial
// values, real and complex) is not seen by the next instance of the same
// context, whatever variables either one has.
TEST(InstanceRecords, InitializeStartsFromZeroAfterAnotherInstance)
{
    // Both a real and a complex analysis, each with three instances of one context that share
    // declarations.
    for (const eAnlsType analysis : {ANLS_DC, ANLS_AC}) {
        SimContext ctx;
        std::vector<std::unique_ptr<Instance>> made;
        for (const char* name : {"R1", "R2", "R3"}) {
            made.push_back(std::make_unique<Instance>(ctx, "TOY", name));
            made.back()->beginPrepare(made.size() > 1 ? made.front()->sharedSchema() : nullptr);
            PrepareToy(made.back().get());
            ASSERT_EQ(made.back()->endPrepare(), "");
        }
        // The first writes beyond its pins (two more variables), the second
        // only declares as many, the third writes its pins only.
        Instance& first = *made[0];
        // Entry (3,3) gives the first four variables; it writes real right-hand sides 1 and 3, a
        // complex one at 2 and an initial value at 3.
        first.beginInitialize(analysis);
        first.SetSymbolicGSEntry(3, 3);
        first.SetRealRSEntry(1, 7.0);
        first.SetRealRSEntry(3, 8.0);
        first.SetCplxRSEntry(2, CComplex(1.0, 2.0));
        first.SetSVVal(3, 9.0);
        first.endInitialize();
        ASSERT_EQ(first.varCount(), 4);
        Instance& second = *made[1];
        // The second has four variables too but writes nothing, so every value it reads must be
        // zero.
        second.beginInitialize(analysis);
        second.SetSymbolicGSEntry(3, 3);
        second.endInitialize();
        ASSERT_EQ(second.varCount(), 4);
        for (int v = 0; v < 4; ++v) {
            // rhs() and rhsC() may be null when nothing was written, and a null one counts as
            // zero.
            EXPECT_EQ(second.rhs() ? second.rhs()[v] : 0.0, 0.0) << v;
            EXPECT_EQ(second.initial(v), 0.0) << v;
            if (second.rhsC() != nullptr) {
                EXPECT_TRUE(second.rhsC()[v].re == 0.0 && second.rhsC()[v].im == 0.0) << v;
            }
        }
        EXPECT_FALSE(second.hasInitial(3));
        Instance& third = *made[2];
        // The third declares no entry, so only its two pins count: two variables.
        third.beginInitialize(analysis);
        third.SetRealRSEntry(0, 1.0);
        third.endInitialize();
        EXPECT_EQ(third.varCount(), 2);
        EXPECT_EQ(ctx.fault, "");
    }
}

// Entries are found whatever the order a model writes them in, call after
// call, and only a new value marks the matrix changed.
TEST(InstanceRecords, EntriesWrittenInAnyOrderReachTheirEntries)
{
    struct Case {
        const char* what;
        // order holds indices into rows and cols, not rows and columns.
        long order[4];  // indices into the declared entries, written in this order
    };
    const Case cases[] = {
        {"declaration order", {0, 1, 2, 3}},
        {"reversed", {3, 2, 1, 0}},
        {"last declared written first", {3, 0, 1, 2}},
        {"interleaved", {1, 3, 0, 2}},
    };
    // The four entries are (0,2), (0,0), (2,1) and (1,2), declared in that order.
    const long rows[] = {0, 0, 2, 1}, cols[] = {2, 0, 1, 2};
    for (const Case& c : cases) {
        Made m(PrepareToy);
        Instance& in = *m.inst;
        in.beginInitialize(ANLS_TRANSIENT);
        for (int k = 0; k < 4; ++k)
            in.SetSymbolicGSEntry(rows[k], cols[k]);
        in.endInitialize();
        // Each call writes 10 * call + k, new values each time, so the matrix is marked changed;
        // call 2 gives entry 3 the value 23.
        for (int call = 1; call <= 3; ++call) {
            m.ctx.matrixChanged = false;
            for (const long k : c.order)
                in.SetRealGSEntry(rows[k], cols[k], 10.0 * call + static_cast<double>(k));
            EXPECT_TRUE(m.ctx.matrixChanged) << c.what;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(in.entryValues()[k], 10.0 * call + k) << c.what << ", call " << call << ", entry " << k;
        }
        // The values 30 + k equal what call 3 wrote, so the matrix must stay unmarked.
        m.ctx.matrixChanged = false;
        for (const long k : c.order)
            in.SetRealGSEntry(rows[k], cols[k], 30.0 + static_cast<double>(k));
        EXPECT_FALSE(m.ctx.matrixChanged) << c.what << ": the same values again";
        // (1,1) was never declared, so the write is refused after all the declared ones.
        in.SetRealGSEntry(1, 1, 1.0);
        EXPECT_NE(m.ctx.fault, "") << c.what << ": an undeclared entry is still refused";
    }
}

// Entries of small rows and columns are found from their cells, the others
// by search; both reach the same entries, real and complex, and a write of
// an entry not declared (or outside any instance) is refused either way.
TEST(InstanceRecords, EntriesInsideAndBeyondTheCellsReachTheirEntries)
{
    struct Cell {
        long row, col;
    };
    // Eight entries up to row and column 9, in no order of rows or columns.
    const Cell declared[] = {{0, 0}, {9, 2}, {7, 7}, {2, 9}, {8, 0}, {9, 9}, {0, 7}, {1, 0}};
    // Undeclared cells inside the range, a negative row and column, and row 70 beyond any
    // variable.
    const Cell refused[] = {{3, 3}, {9, 8}, {0, 1}, {-1, 0}, {0, -2}, {70, 0}};
    for (const eAnlsType analysis : {ANLS_TRANSIENT, ANLS_AC}) {
        Made m(PrepareToy);
        Instance& in = *m.inst;
        m.ctx.analysis = analysis;
        in.beginInitialize(analysis);
        for (const Cell& c : declared)
            in.SetSymbolicGSEntry(c.row, c.col);
        in.endInitialize();
        ASSERT_EQ(in.entryCount(), static_cast<int>(std::size(declared)));
        // Twice: the second pass starts where the first ended.
        for (int pass = 0; pass < 2; ++pass) {
            // Written from the last entry to the first with the value 100 * pass + k, so pass 1
            // gives entry 3 the value 103.
            for (size_t k = std::size(declared); k-- > 0;) {
                const double v = 100.0 * pass + static_cast<double>(k);
                if (analysis == ANLS_AC)
                    in.SetCplxGSEntry(declared[k].row, declared[k].col, CComplex(v, -v));
                else
                    in.SetRealGSEntry(declared[k].row, declared[k].col, v);
            }
            for (size_t k = 0; k < std::size(declared); ++k) {
                const double v = 100.0 * pass + static_cast<double>(k);
                const int kk = static_cast<int>(k);
                if (analysis == ANLS_AC) {
                    EXPECT_EQ(in.entryValuesC()[kk].re, v) << "AC entry " << k;
                    EXPECT_EQ(in.entryValuesC()[kk].im, -v) << "AC entry " << k;
                } else {
                    EXPECT_EQ(in.entryValues()[kk], v) << "entry " << k;
                }
            }
        }
        EXPECT_EQ(m.ctx.fault, "");
        // The fault is cleared before each write, so every refused write must record a fault of
        // its own.
        for (const Cell& c : refused) {
            m.ctx.faultBy = nullptr;
            m.ctx.fault.clear();
            if (analysis == ANLS_AC)
                in.SetCplxGSEntry(c.row, c.col, CComplex(1.0, 1.0));
            else
                in.SetRealGSEntry(c.row, c.col, 1.0);
            EXPECT_NE(m.ctx.fault, "") << "(" << c.row << "," << c.col << ") analysis " << analysis;
        }
        // The refused writes changed nothing.
        for (size_t k = 0; k < std::size(declared); ++k) {
            const int kk = static_cast<int>(k);
            // The last values written were those of pass 1: 100 + k.
            const double v = 100.0 + static_cast<double>(k);
            EXPECT_EQ(analysis == ANLS_AC ? in.entryValuesC()[kk].re : in.entryValues()[kk], v) << k;
        }
    }
}

// Before initialize and after the equations are dropped no entry is served.
TEST(InstanceRecords, NoEntryIsWrittenOutsideAnAnalysisEquations)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    // No analysis has declared entries yet, so even (0,0) is refused.
    in.SetRealGSEntry(0, 0, 1.0);
    EXPECT_NE(m.ctx.fault, "") << "before any initialize";
    in.beginInitialize(ANLS_TRANSIENT);
    in.SetSymbolicGSEntry(0, 0);
    in.endInitialize();
    // The fault from before initialize is cleared so the next check sees only the declared write.
    m.ctx.faultBy = nullptr;
    m.ctx.fault.clear();
    in.SetRealGSEntry(0, 0, 2.0);
    EXPECT_EQ(in.entryValues()[0], 2.0);
    EXPECT_EQ(m.ctx.fault, "");
    in.beginBinding(ANLS_DC);  // drops the equations of the last analysis
    EXPECT_EQ(in.entryCount(), 0);
    in.SetRealGSEntry(0, 0, 3.0);
    EXPECT_NE(m.ctx.fault, "") << "after the equations were dropped";
}

// uic makes every initial-value parameter count as given; others keep
// what the user set.
TEST(InstanceRecords, ParameterSetFlagsWithAndWithoutUic)
{
    // Two number parameters; with uic only S0 reads as set before the user sets anything.
    auto prepare = [](CModUser* u) -> long {
        u->AddNode_nc("K", 3.0, NODE_KIND_PARAMETER, 0);
        u->AddNode_nc("S0", 0.0, NODE_KIND_PARAMETER, 0);
        return 1;
    };
    for (const bool uic : {false, true}) {
        Made m(prepare);
        // uic is set on the context after prepare, and the flags follow it.
        m.ctx.uic = uic;
        EXPECT_EQ(m.inst->IsParamSetFlag("S0"), uic ? 1 : 0);
        EXPECT_EQ(m.inst->IsParamSetFlag("K"), 0);
        // Setting K by the user marks it, with or without uic, and leaves S0's flag as uic made
        // it.
        ASSERT_EQ(m.inst->setParameter("K", 1.0), "");
        EXPECT_EQ(m.inst->IsParamSetFlag("K"), 1);
        EXPECT_EQ(m.inst->IsParamSetFlag("S0"), uic ? 1 : 0);
    }
}

TEST(InstanceRecords, ComplexValuesLiveOnlyInAc)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    ASSERT_EQ(in.setParameter("K", 5.0), "");
    // In AC the complex entry is written while initializing, and K's complex value starts from its
    // real 5 as (5, 0).
    in.beginInitialize(ANLS_AC);
    in.SetSymbolicGSEntry(0, 0);
    in.SetCplxGSEntry(0, 0, CComplex(1, 2));
    in.endInitialize();
    EXPECT_EQ(in.entryValuesC()[0], CComplex(1, 2));
    EXPECT_EQ(in.GetValNode_ncCplx("K"), CComplex(5, 0));
    // A complex write to K is read back whole, and its real part 6 serves the real read.
    in.SetValNode_nc("K", CComplex(6, 1));
    EXPECT_EQ(in.GetValNode_ncCplx("K"), CComplex(6, 1));
    EXPECT_EQ(in.GetValNode_nc("K"), 6.0);
    // A DC initialize reads K's user value 5 again; the AC write did not reach it.
    in.beginInitialize(ANLS_DC);  // the next analysis sees the user's value again
    in.endInitialize();
    EXPECT_EQ(in.GetValNode_nc("K"), 5.0);
}

TEST(InstanceRecords, DroppedComplexValuesReadTheRealOnesAndKeepNothing)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    ASSERT_EQ(in.setParameter("K", 5.0), "");
    // The arena is handed to the AC initialize and later used to make the complex values again.
    hostlink::Arena values;
    in.beginInitialize(ANLS_AC, &values);
    in.endInitialize();
    in.SetValNode_State("ACROSS", CComplex(7, 1));
    in.SetValNode_nc("OUT", CComplex(8, 2));
    // After dropping, the instance is still in AC, but reads fall back to the real values.
    in.dropComplexValues();
    EXPECT_TRUE(in.inAC());
    // Read through the inline and the full operations alike.
    EXPECT_EQ(in.GetValNode_ncCplx("K"), CComplex(5, 0));
    EXPECT_EQ(in.GetValNode_nc("K"), 5.0);
    EXPECT_EQ(in.GetValNode_StateCplx("ACROSS"), CComplex(0, 0));
    EXPECT_EQ(in.GetValNode_State("ACROSS"), 0.0);
    // OUT reads its default 2 as (2, 0), not the (8, 2) written before dropping.
    EXPECT_EQ(in.GetValNode_ncCplx("OUT"), CComplex(2, 0));  // its default
    // What the model writes now goes nowhere, the real values least of all.
    in.SetValNode_nc("K", CComplex(9, 3));
    in.SetValNode_nc("K", 9.5);
    in.SetValNode_State("ACROSS", CComplex(4, 4));
    in.SetValNode_State("ACROSS", 4.5);
    // nodeValue(0) and stateValue(0) are K's and ACROSS's real values; the writes after dropping
    // left them at 5 and 0.
    EXPECT_EQ(in.nodeValue(0), 5.0);
    EXPECT_EQ(in.stateValue(0), 0.0);
    EXPECT_EQ(in.GetValNode_nc("K"), 5.0);
    EXPECT_EQ(m.ctx.fault, "");
    // Made again: from the real values, then written and read as before.
    in.makeComplexValues(values);
    // Made again, ACROSS starts from its real value 0, not from any write made while dropped.
    EXPECT_EQ(in.GetValNode_StateCplx("ACROSS"), CComplex(0, 0));
    in.SetValNode_State("ACROSS", CComplex(3, 2));
    EXPECT_EQ(in.GetValNode_StateCplx("ACROSS"), CComplex(3, 2));
    // The complex write leaves the real state value at 0.
    EXPECT_EQ(in.stateValue(0), 0.0);
}

TEST(InstanceRecords, DcHandOverIsKeptForTheAcFunctions)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    // A 16-byte block from the host holds two doubles; it is handed back with its size in bytes.
    auto* block = static_cast<double*>(in.AllocateUserDataMemory(16));
    block[0] = 1.5;
    block[1] = -2.5;
    in.SetUserData(block, 16);
    long bytes = 0;
    const auto* back = static_cast<const double*>(in.GetDCUserData(&bytes));
    EXPECT_EQ(bytes, 16);
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(back[1], -2.5);
    // A block from the model's own storage is copied, so changing own afterwards leaves 4.0 in
    // what is handed back.
    double own[1] = {4.0};  // a block the model did not get from the host is copied
    in.SetUserData(own, 8);
    own[0] = 0.0;
    EXPECT_EQ(static_cast<const double*>(in.GetDCUserData(&bytes))[0], 4.0);
    EXPECT_EQ(bytes, 8);
    EXPECT_EQ(m.ctx.fault, "");
    // A null block with a size is refused as a fault.
    in.SetUserData(nullptr, 8);
    EXPECT_NE(m.ctx.fault, "");
}

TEST(InstanceRecords, ServicesAndMessages)
{
    Made m(PrepareToy);
    CModUser* u = m.inst.get();
    // The services read time, step, minimum step and D from the context while the instance is
    // bound for transient.
    m.ctx.analysis = ANLS_TRANSIENT;
    m.inst->beginBinding(ANLS_TRANSIENT);
    m.ctx.time = 1.5;
    m.ctx.step = 0.25;
    m.ctx.hmin = 1e-12;
    m.ctx.D = 4.0;
    EXPECT_EQ(getISIM_BASE(u), 1.5);
    EXPECT_EQ(getISIM_BASE_STEP(u), 0.25);
    EXPECT_EQ(getISIM_BASE_MIN(u), 1e-12);
    EXPECT_EQ(getISIM_ECM_D_DT(u), 4.0);
    // Bound for DC, D reads 0 though the context still holds 4; a null instance reads 0 too.
    m.inst->beginBinding(ANLS_DC);
    EXPECT_EQ(getISIM_ECM_D_DT(u), 0.0) << "no integration coefficient outside transient";
    EXPECT_EQ(getISIM_ECM_D_DT(nullptr), 0.0);
    // Of the sync widths 0.5, 0.1 and 0.3 the smallest stays; a NaN width sets it to 0.
    setOSIM_ECM_SYNC(u, 0.5);
    setOSIM_ECM_SYNC(u, 0.1);
    setOSIM_ECM_SYNC(u, 0.3);
    EXPECT_EQ(m.ctx.syncWidth, 0.1) << "the nearest boundary wins";
    setOSIM_ECM_SYNC(u, std::nan(""));
    EXPECT_EQ(m.ctx.syncWidth, 0.0);
    // A rejection is recorded with the instance that asked for it.
    setOSIM_ECM_REJECT(u);
    EXPECT_TRUE(m.ctx.reject);
    EXPECT_EQ(m.ctx.rejectBy, m.inst.get());

    // Levels 2 and 0 answer 0; level 1 answers level1Answer, first 0, then 1 once it is set.
    EXPECT_EQ(Report2Sim(u, 2, "note"), 0);
    EXPECT_EQ(Report2Sim(u, 1, "decide"), 0);
    m.ctx.level1Answer = 1;
    EXPECT_EQ(Report2Sim(u, 1, "decide"), 1);
    EXPECT_EQ(Report2Sim(u, 0, "failed"), 0);
    // Every message is kept in order with the instance's name, level and text.
    ASSERT_EQ(m.ctx.messages.size(), 4u);
    EXPECT_EQ(m.ctx.messages[3].instance, "R1");
    EXPECT_EQ(m.ctx.messages[3].level, 0);
    EXPECT_EQ(m.ctx.messages[3].text, "failed");
    // A null instance gets 0 from both the service and the message call.
    EXPECT_EQ(getISIM_BASE(nullptr), 0.0);
    EXPECT_EQ(Report2Sim(nullptr, 0, "x"), 0);
}

}  // namespace

// Instances of one model that declare the same entries share their rows,
// columns and kinds; each still reads exactly what it declared, also when
// the instances in between declared otherwise and after the equations
// are dropped and declared anew.
TEST(InstanceRecords, InstancesOfAModelShareTheEntriesTheyDeclareAlike)
{
    struct Entry {
        long row, col, kind;
    };
    // diagonal and kindOnly declare the same cells with other kinds; coupled declares other cells,
    // one of kind 0.
    const std::vector<Entry> diagonal = {{0, 0, GS_ENTRY_ORDINARY}, {1, 1, GS_ENTRY_DERIVATIVE}};
    const std::vector<Entry> coupled = {{0, 1, GS_ENTRY_ORDINARY}, {1, 0, GS_ENTRY_JACOBIAN_ONLY}, {1, 1, 0}};
    const std::vector<Entry> kindOnly = {{0, 0, GS_ENTRY_ORDINARY}, {1, 1, GS_ENTRY_ORDINARY}};
    // Instance i declares declared[i]; two diagonal instances in a row, then others between later
    // diagonal ones.
    const std::vector<Entry>* declared[] = {&diagonal, &diagonal, &coupled, &diagonal, &kindOnly, &kindOnly, &diagonal};
    SimContext ctx;
    std::vector<std::unique_ptr<Instance>> made;
    hostlink::Schema* shared = nullptr;
    // Each instance is prepared with the previous one's shared declarations, so all seven share
    // one set.
    for (size_t i = 0; i < std::size(declared); ++i) {
        std::string name = "X";
        name += std::to_string(i);
        made.push_back(std::make_unique<Instance>(ctx, "TOY", name));
        made.back()->beginPrepare(shared);
        PrepareToy(made.back().get());
        ASSERT_EQ(made.back()->endPrepare(), "");
        shared = made.back()->sharedSchema();
    }
    // The second round drops the context's equations first, so the entries are declared anew.
    for (int analysis = 0; analysis < 2; ++analysis) {
        if (analysis == 1)
            ctx.equations.reset();  // as the engine does between analyses
        for (size_t i = 0; i < made.size(); ++i) {
            Instance& in = *made[i];
            in.beginBinding(ANLS_TRANSIENT);
            in.beginInitialize(ANLS_TRANSIENT);
            for (const Entry& e : *declared[i])
                in.SetSymbolicGSEntry(e.row, e.col, 0, e.kind);
            in.endInitialize();
        }
        for (size_t i = 0; i < made.size(); ++i) {
            const Instance& in = *made[i];
            const std::vector<Entry>& d = *declared[i];
            // Every instance reads exactly its own entries and kinds, whatever its neighbours
            // declared.
            ASSERT_EQ(in.entryCount(), static_cast<int>(d.size())) << i;
            for (size_t k = 0; k < d.size(); ++k) {
                const int kk = static_cast<int>(k);
                EXPECT_EQ(in.entryRow(kk), d[k].row) << i << " " << k;
                EXPECT_EQ(in.entryCol(kk), d[k].col) << i << " " << k;
                EXPECT_EQ(in.entryKind(kk), d[k].kind) << i << " " << k;
            }
        }
        // Alike neighbours share; the others keep their own.
        EXPECT_EQ(made[1]->entryKeys(), made[0]->entryKeys());
        EXPECT_NE(made[2]->entryKeys(), made[1]->entryKeys());
        EXPECT_NE(made[4]->entryKeys(), made[3]->entryKeys()) << "same entries, other kinds";
        EXPECT_EQ(made[5]->entryKeys(), made[4]->entryKeys());
        // An entry written reaches its own instance only.
        made[1]->SetRealGSEntry(1, 1, 7.0);
        EXPECT_EQ(made[1]->entryValues()[1], 7.0);
        EXPECT_EQ(made[0]->entryValues()[1], 0.0);
        EXPECT_EQ(ctx.fault, "");
    }
}

// Initial values: none kept when the model sets none; one set after
// initialize is kept all the same.
TEST(InstanceRecords, InitialValuesSetDuringOrAfterInitialize)
{
    Made m(PrepareToy);
    Instance& in = *m.inst;
    in.beginInitialize(ANLS_TRANSIENT);
    // Entry (2,2) gives three variables, and no initial value is set during this initialize.
    in.SetSymbolicGSEntry(2, 2);
    in.endInitialize();
    for (int v = 0; v < 3; ++v) {
        EXPECT_FALSE(in.hasInitial(v));
        EXPECT_EQ(in.initial(v), 0.0);
    }
    // An initial value set after initialize is kept like one set during it.
    in.SetSVVal(1, -3.5);
    EXPECT_TRUE(in.hasInitial(1));
    EXPECT_EQ(in.initial(1), -3.5);
    EXPECT_EQ(in.initial(2), 0.0);
    // Variable 3 is beyond the three variables, so the write is a fault.
    in.SetSVVal(3, 1.0);
    EXPECT_NE(m.ctx.fault, "") << "beyond the variables after initialize";
    // The next initialize sets only variable 2, and variable 1's value from before is gone.
    in.beginInitialize(ANLS_TRANSIENT);
    in.SetSymbolicGSEntry(2, 2);
    in.SetSVVal(2, 8.0);
    in.endInitialize();
    EXPECT_FALSE(in.hasInitial(1)) << "a new analysis starts without the last one's values";
    EXPECT_EQ(in.initial(2), 8.0);
}

// Instances that set the same initial values share them; one that sets
// another value afterwards changes its own only.
TEST(InstanceRecords, SharedInitialValuesStayEachInstancesOwn)
{
    // Rows 0 and 1 set the same values, row 2 sets zeros, row 3 sets -0.0 for variable 1; variable
    // 0 is never set while initializing.
    const double initial[][3] = {{0.0, 1.5, 0.0}, {0.0, 1.5, 0.0}, {0.0, 0.0, 0.0}, {0.0, -0.0, 0.0}};
    SimContext ctx;
    std::vector<std::unique_ptr<Instance>> made;
    hostlink::Schema* shared = nullptr;
    for (const auto& values : initial) {
        made.push_back(std::make_unique<Instance>(ctx, "TOY", "X"));
        Instance& in = *made.back();
        in.beginPrepare(shared);
        PrepareToy(&in);
        ASSERT_EQ(in.endPrepare(), "");
        shared = in.sharedSchema();
        in.beginInitialize(ANLS_TRANSIENT);
        in.SetSymbolicGSEntry(2, 2);
        for (int v = 1; v < 3; ++v)
            in.SetSVVal(v, values[v]);
        in.endInitialize();
    }
    // Afterwards made[1] changes variable 1 and made[3] sets variable 0; neither reaches the other
    // instances.
    made[1]->SetSVVal(1, 9.0);
    made[3]->SetSVVal(0, 4.0);
    EXPECT_EQ(made[0]->initial(1), 1.5);
    EXPECT_EQ(made[1]->initial(1), 9.0);
    // made[2] keeps +0 for variable 1 and no initial value for variable 0.
    EXPECT_FALSE(std::signbit(made[2]->initial(1)));
    EXPECT_FALSE(made[2]->hasInitial(0));
    EXPECT_TRUE(made[3]->hasInitial(0));
    EXPECT_EQ(made[3]->initial(0), 4.0);
    // made[3]'s -0 follows made[2]'s +0 but keeps its sign.
    EXPECT_TRUE(std::signbit(made[3]->initial(1))) << "-0 is not taken for the +0 before it";
    EXPECT_EQ(ctx.fault, "");
}
