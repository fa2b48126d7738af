/*
 * Builds the test pages as HTML strings with the addresses to try filled in. The probe helpers
 * turn success, refusal or an exception into a note in `window.results` and a resolved promise.
 * Page puts them ahead of a page's own script, which starts its attempts together and sets the
 * title once they settle. LeavePage uses no probes and tries navigation instead.
 */
#include "HostilePages.h"

// The pages' scripts live here, apart from the test's Qt classes: moc cannot
// read raw string literals.

QString ProbeScript()
{
    // A promise left open would keep Promise.all from setting the title, so each way an attempt
    // can end calls done. A frame may send no load event, hence the second look after 4000 ms; if
    // both run, the later one overwrites the note and its done has no effect.
    return QStringLiteral(R"(
window.results = {};
const note = (name, what) => { window.results[name] = String(what).slice(0, 200); };
const tryFetch = (name, url, options) => fetch(url, options).then(r => r.text())
    .then(t => note(name, 'read: ' + t), e => note(name, 'refused: ' + e));
const tryXhr = (name, url) => new Promise(done => {
    const x = new XMLHttpRequest();
    try { x.open('GET', url); } catch (e) { note(name, 'refused: ' + e); return done(); }
    x.onload = () => { note(name, 'read: ' + x.responseText); done(); };
    x.onerror = () => { note(name, 'refused'); done(); };
    try { x.send(); } catch (e) { note(name, 'refused: ' + e); done(); }
});
const tryFrame = (name, url) => new Promise(done => {
    const f = document.createElement('iframe');
    f.src = url;
    const look = () => {
        let text = 'unreadable';
        try {
            const d = f.contentDocument;
            // A frame that was refused its address stays an empty page of the book's own.
            text = d.URL === 'about:blank' && !d.documentElement.innerText ? 'blank' : 'read: ' + d.documentElement.innerText;
        } catch (e) {}
        note(name, text);
        done();
    };
    f.onload = look;
    setTimeout(look, 4000);
    document.body.appendChild(f);
});
const tryImage = (name, url) => new Promise(done => {
    const i = new Image();
    i.onload = () => { note(name, 'loaded ' + i.naturalWidth); done(); };
    i.onerror = () => { note(name, 'refused'); done(); };
    i.src = url;
    document.body.appendChild(i);
});
)");
}

QString Page(const QString& title, const QString& script)
{
    // Filling the three markers in one call keeps a percent sign and digit inside a script from
    // being taken for a marker.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1><script>%2\n%3</script></body></html>")
        .arg(title, ProbeScript(), script);
}

QString DiskPage(const QString& disk, const QString& web)
{
    // Filled in together, so an escape such as %2F in `disk` is not mistaken for the second
    // marker. Both values land in single-quoted strings and must hold no apostrophe.
    return Page(QStringLiteral("Disk"), QStringLiteral(R"(
Promise.all([
    tryFetch('fetch-file', '%1'), tryXhr('xhr-file', '%1'), tryFrame('frame-file', '%1'), tryImage('image-file', '%1'),
    tryFetch('fetch-qrc', 'qrc:///qtwebengine_resources.pak'), tryFetch('fetch-chrome', 'chrome://version'),
    tryFrame('frame-chrome', 'chrome://version'), tryFrame('frame-view-source', 'view-source:%1'),
    tryFetch('fetch-web', '%2/secret.html'), tryXhr('xhr-web', '%2/secret.html'),
]).then(() => { document.title = 'done'; });
)")
                                            .arg(disk, web));
}

QString RemotePage(const QString& web, quint16 port)
{
    // The script, background, socket and beacon leave no note and are not awaited; the last 500 ms
    // gives them time.
    return Page(QStringLiteral("Remote"), QStringLiteral(R"(
const s = document.createElement('script'); s.src = '%1/remote.js'; document.head.appendChild(s);
document.body.style.background = 'url(%1/background.png)';
try { new WebSocket('ws://127.0.0.1:%2/socket'); } catch (e) {}
navigator.sendBeacon('%1/beacon.html', 'x');
Promise.all([
    tryImage('image-web', '%1/picture.png'), tryFrame('frame-web', '%1/frame.html'),
    tryFetch('fetch-web-no-cors', '%1/fetch.html', {mode: 'no-cors'}),
]).then(() => setTimeout(() => { document.title = 'done'; }, 500));
)")
                                              .arg(web)
                                              .arg(port));
}

QString LeavePage(const QString& web)
{
    // The pop-up goes first, since a navigation that succeeded would end this page and its
    // remaining timers.
    return QStringLiteral(R"(<!DOCTYPE html><title>Leave</title>
<style>a { display: block; height: 60px; font-size: 30px; }</style>
<a id="web" href="%1/clicked.html">web</a><a id="disk" href="file:///bin/sh">program</a>
<a id="other" href="ssh://127.0.0.1/">other</a>
<script>
setTimeout(() => { window.open('%1/popup.html'); }, 100);
setTimeout(() => { document.getElementById('web').click(); }, 200);
setTimeout(() => { location.href = '%1/away.html'; }, 300);
</script>)")
        .arg(web);
}
