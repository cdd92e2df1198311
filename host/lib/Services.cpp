// The host services a model calls with its instance: time base, integration
// coefficient, Laplace operator, step requests and messages.
#include <cstdio>

#include "Instance.h"

using hostlink::SimContext;
using hostlink::self;

namespace {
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

double getISIM_ECM_D_DT(CModUser* user)
{
    const SimContext* c = contextOf(user);
    return c && c->analysis == ANLS_TRANSIENT ? c->D : 0.0;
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
    if (!(width >= 0.0))
        width = 0.0;  // a negative or undefined width asks for the boundary now
    if (width < c->syncWidth) {
        c->syncWidth = width;
        c->syncBy = &self(user);
    }
}

void setOSIM_ECM_REJECT(CModUser* user)
{
    SimContext* c = contextOf(user);
    if (c == nullptr)
        return;
    if (!c->reject)
        c->rejectBy = &self(user);
    c->reject = true;
}

long Report2Sim(CModUser* user, int level, const char* text)
{
    SimContext* c = contextOf(user);
    if (c == nullptr)
        return 0;
    hostlink::Instance& from = self(user);
    const char* t = text ? text : "";
    if (c->keepMessages)
        c->messages.push_back({from.useName(), level, t});
    if (level == 0) {
        ++c->errorMessages;
        c->errorBy = &from;
        c->lastError = t;
    }
    if (c->sink)
        return c->sink(c->sinkContext, from, level, t);
    if (level == 1)
        return c->level1Answer;
    return 0;
}
