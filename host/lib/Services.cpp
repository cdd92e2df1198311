// The host services a model calls with its instance: time base, integration
// coefficient, Laplace operator, step requests and messages.
#include <cstdio>

#include "Instance.h"

using hostlink::self;
using hostlink::SimContext;

namespace {
// A null user gives a null context, and each service below then returns its neutral value (zero,
// an empty phasor, or nothing).
SimContext* contextOf(CModUser* user) { return user ? &self(user).context() : nullptr; }
}  // namespace

double getISIM_BASE(CModUser* user)
{
    const SimContext* c = contextOf(user);
    return c ? c->time : 0.0;
}

double getISIM_BASE_STEP(CModUser* user)
{
    const SimContext* c = contextOf(user);
    return c ? c->step : 0.0;
}

double getISIM_BASE_MIN(CModUser* user)
{
    const SimContext* c = contextOf(user);
    return c ? c->hmin : 0.0;
}

CComplex getISIM_ECM_P(CModUser* user)
{
    const SimContext* c = contextOf(user);
    return c ? c->P : CComplex();
}

void setOSIM_ECM_SYNC(CModUser* user, double width)
{
    SimContext* c = contextOf(user);
    if (c == nullptr)
        return;
    // The negated test also catches NaN, because every comparison with NaN is false.
    if (!(width >= 0.0))
        width = 0.0;  // a negative or undefined width asks for the boundary now
    hostlink::Instance& in = self(user);
    // The narrowest width wins: after requests of 1e-3 and then 5e-4, 5e-4 is kept, and a later
    // 2e-3 is ignored. An equal width keeps the first requester.
    if (hostlink::Lane* lane = in.lane()) {
        if (width < lane->syncWidth) {
            lane->syncWidth = width;
            lane->syncBy = &in;
        }
    } else if (width < c->syncWidth) {
        c->syncWidth = width;
        c->syncBy = &in;
    }
}

void setOSIM_ECM_REJECT(CModUser* user)
{
    SimContext* c = contextOf(user);
    if (c == nullptr)
        return;
    hostlink::Instance& in = self(user);
    if (hostlink::Lane* lane = in.lane()) {
        // Only the first rejecting instance is recorded; later ones just keep the flag set.
        if (!lane->reject)
            lane->rejectBy = &in;
        lane->reject = true;
        return;
    }
    if (!c->reject)
        c->rejectBy = &in;
    c->reject = true;
}

long Report2Sim(CModUser* user, int level, const char* text)
{
    SimContext* c = contextOf(user);
    if (c == nullptr)
        return 0;
    hostlink::Instance& from = self(user);
    const char* t = text ? text : "";
    if (hostlink::Lane* lane = from.lane()) {
        // Delivered when the lane is merged; the answer cannot depend on it.
        lane->messages.push_back({&from, level, t});
        // A level-1 message in a lane gets the context's preset answer, even when a sink is
        // installed.
        return level == 1 ? c->level1Answer : 0;
    }
    return c->deliver(from, level, t);
}

namespace hostlink {

long SimContext::deliver(Instance& from, int level, const char* text)
{
    // Stored as owned strings, so `text` need only live for this call.
    if (keepMessages)
        messages.push_back({from.useName(), level, text});
    if (level == 0) {
        ++errorMessages;
        errorBy = &from;
        lastError = text;
    }
    if (sink)
        return sink(sinkContext, from, level, text);
    return level == 1 ? level1Answer : 0;
}

void SimContext::merge(Lane& lane)
{
    matrixChanged = matrixChanged || lane.matrixChanged;
    // The strict comparisons and first-only tests keep the earliest lane's requester. Because
    // lanes merge in instance order, ties go to the lowest instance, as in a serial run.
    if (lane.syncWidth < syncWidth) {
        syncWidth = lane.syncWidth;
        syncBy = lane.syncBy;
    }
    if (lane.reject && !reject) {
        reject = true;
        rejectBy = lane.rejectBy;
    }
    if (lane.faultBy != nullptr && faultBy == nullptr) {
        faultBy = lane.faultBy;
        fault = lane.fault;
    }
    for (Lane::Deferred& m : lane.messages)
        deliver(*m.from, m.level, m.text.c_str());
    // The lane is put back to its default values, so the next parallel phase can reuse it.
    lane.matrixChanged = false;
    lane.syncWidth = std::numeric_limits<double>::infinity();
    lane.syncBy = nullptr;
    lane.reject = false;
    lane.rejectBy = nullptr;
    lane.faultBy = nullptr;
    lane.fault.clear();
    lane.messages.clear();
}

}  // namespace hostlink
