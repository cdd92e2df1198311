// The model an instance is of and the functions it is bound to (prepare,
// initialize, simulate, validate, close, save an initial value), kept once
// per distinct set: every instance of a model is bound alike, so an
// instance holds a pointer to a shared set instead of a name and six
// functions. (The engine calls simulate and validate from arrays of its own.)
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "hostapi/ModUser.h"

namespace hostlink {

struct Binding {
    const char* defName = nullptr;  // the model's name, interned in the context
    UMODFct prep = nullptr, init = nullptr, sim = nullptr, valid = nullptr, close = nullptr;
    UMODSaveInitValFct save = nullptr;
    bool operator==(const Binding&) const = default;
};

class Bindings {
public:
    Bindings() { sets_.emplace_back(); }
    Bindings(const Bindings&) = delete;
    Bindings& operator=(const Bindings&) = delete;

    // The set with no name and no function.
    const Binding* none() const { return &sets_.front(); }

    // The set `from` with one function changed by `change`. A model binds its
    // functions one after the other, the same way for each instance: each set
    // remembers the sets it led to, so the next instance finds them at once.
    template <class Change>
    const Binding* with(const Binding* from, const Change& change)
    {
        Set& at = const_cast<Set&>(static_cast<const Set&>(*from));  // every Binding here is a Set
        Binding wanted = at;
        change(wanted);
        if (wanted == static_cast<const Binding&>(at))
            return from;
        for (const Set* next : at.next)
            if (static_cast<const Binding&>(*next) == wanted)
                return next;
        const Set* found = nullptr;
        for (const Set& s : sets_)
            if (static_cast<const Binding&>(s) == wanted)
                found = &s;
        if (found == nullptr) {
            Set& made = sets_.emplace_back();
            static_cast<Binding&>(made) = wanted;
            found = &made;
        }
        at.next.push_back(found);
        return found;
    }

    size_t size() const { return sets_.size(); }

private:
    struct Set : Binding {
        std::vector<const Set*> next;  // the sets one change of this one led to
    };
    std::deque<Set> sets_;  // stays put while it grows
};

}  // namespace hostlink
