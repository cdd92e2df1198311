// What the engine hands every instance of an analysis: time, step, the
// integration coefficient, the present solution, and where the models'
// requests (step synchronisation, rejection, messages) go.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Arena.h"
#include "Bindings.h"
#include "Schema.h"
#include "hostapi/ModUser.h"

namespace hostlink {

class Instance;

struct Message {
    std::string instance;
    int level = 0;
    std::string text;
};

// Receives the messages of Report2Sim and returns the host's answer.
using MessageSink = long (*)(void* context, Instance& from, int level, const char* text);

// What the instances of one share of a parallel phase report: the engine
// gives each thread its own lane and merges the lanes in instance order
// afterwards, so that results and messages do not depend on the threads.
struct Lane {
    struct Deferred {
        Instance* from;
        int level;
        std::string text;
    };
    bool matrixChanged = false;
    double syncWidth = std::numeric_limits<double>::infinity();
    const Instance* syncBy = nullptr;
    bool reject = false;
    const Instance* rejectBy = nullptr;
    const Instance* faultBy = nullptr;
    std::string fault;
    std::vector<Deferred> messages;
};

// The present solution (UModSolution: x, hist, D, xc, transientOP, uic) is the
// first part of the context: the unknowns indexed by global unknown, the
// derivative of unknown k D*x[k] + hist[k] (hist may be null: derivative 0),
// the AC phasors, and whether this is the operating point before time
// stepping.
struct SimContext : UModSolution {
    eAnlsType analysis = ANLS_DC;

    // Time base (transient).
    double time = 0.0;
    double step = 0.0;
    double hmin = 1e-15;
    CComplex P;  // Laplace operator (AC)

    // Set by the instances whenever a matrix entry takes a new value; the
    // engine clears it after assembling the matrix.
    bool matrixChanged = true;

    // Requests of the present step.
    double syncWidth = std::numeric_limits<double>::infinity();
    const Instance* syncBy = nullptr;
    bool reject = false;
    const Instance* rejectBy = nullptr;

    // Messages: a sink if the engine installs one; every message is also kept.
    MessageSink sink = nullptr;
    void* sinkContext = nullptr;
    long level1Answer = 0;
    // (uic, every initial-value parameter counts as given, is in UModSolution.)
    std::vector<Message> messages;
    bool keepMessages = true;
    long errorMessages = 0;  // level-0 messages so far
    const Instance* errorBy = nullptr;
    std::string lastError;

    // Misuse of the interface by a model (undeclared entry, unknown name, ...)
    // is counted here; the engine reports it against the instance.
    const Instance* faultBy = nullptr;
    std::string fault;

    // Where an instance's initialize function declares its entries before
    // the instance keeps them in a block of their exact size.
    struct Scratch {
        static constexpr int kEntries = 1024;
        static constexpr int kVars = 64;
        int32_t key[kEntries];
        uint8_t kind[kEntries];
        double val[kEntries];
        CComplex valC[kEntries];
        double rhs[kVars];
        CComplex rhsC[kVars];
        double init[kVars];
        // How many of the variables' values above (rhs and init, rhsC) may
        // have been written since they were last cleared.
        int dirty = 0;
        int dirtyC = 0;
    };
    std::unique_ptr<Scratch> scratch;

    // Storage of the instances: their values for the whole run, their
    // equations for the present analysis (the engine resets it between).
    Arena values;
    Arena equations;

    // Model names, kept once: instances refer to them.
    const char* intern(const std::string& name) { return names.insert(name).first->c_str(); }
    std::unordered_set<std::string> names;
    // The instances' declarations (shared by the instances of a model) and
    // the sets of functions they are bound to.
    Schema* newSchema() { return schemas.emplace_back(std::make_unique<Schema>()).get(); }
    std::vector<std::unique_ptr<Schema>> schemas;
    Bindings bindings;

    // Takes over what a lane collected (lanes in instance order) and
    // delivers its messages; the lane is left empty.
    void merge(Lane& lane);
    // A message as Report2Sim delivers it outside parallel phases.
    long deliver(Instance& from, int level, const char* text);

    void clearRequests()
    {
        syncWidth = std::numeric_limits<double>::infinity();
        syncBy = nullptr;
        reject = false;
        rejectBy = nullptr;
    }
};

}  // namespace hostlink
