#pragma once

namespace folivo::reader {

// A page's own dialogs (alert, confirm, prompt) hold the reader until they
// are answered, and a page may open one after another without end. From the
// second dialog since the reader last went somewhere, the box offers to let
// the page open no more; once the reader takes that, dialogs are answered at
// once as if dismissed (confirm: no, prompt: cancelled) until the reader goes
// somewhere else. A page's own navigations (a reload, a redirect) do not count
// as the reader's: a page that reloads itself to ask again stays refused.
class PageDialogRule {
public:
    enum class Show {
        Plain, // as it is
        OfferingRefusal, // with the offer to let the page open no more
        Not, // answered at once, as if dismissed
    };

    // A page asks for a dialog.
    Show Asked();
    // The reader chose to let the page open no more.
    void Refused() { refused_ = true; }
    // The reader goes to another page (a link of the window, Back, the contents...).
    void ReaderNavigates();

private:
    int shown_ = 0;
    bool refused_ = false;
};

} // namespace folivo::reader
