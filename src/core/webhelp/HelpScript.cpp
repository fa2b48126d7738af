#include "webhelp/HelpAssets.h"

namespace folivo::webhelp {

// Written for any browser of the last years; no modules, so that it runs
// from file:// as well as from a server.
std::string_view HelpScript()
{
    return R"js((function () {
"use strict";
var frame = document.getElementById("page");
var me = document.currentScript;
var indexSrc = me ? me.getAttribute("data-index") : "";
function say(name, english) { return (me && me.getAttribute("data-" + name)) || english; }
var base = location.href.replace(/[#?].*$/, "").replace(/[^\/]*$/, "");
var tocLinks = Array.prototype.slice.call(document.querySelectorAll("#contents a[href]"));
var current = null;

function decoded(href) {
  try { return decodeURIComponent(href); } catch (e) { return href; }
}
// A page's address relative to the frame page, or null for one outside it.
function relative(url) {
  var resolved;
  try { resolved = new URL(url, base).href; } catch (e) { return null; }
  return resolved.indexOf(base) === 0 ? resolved.substring(base.length) : null;
}
function setHash(value) {
  try { history.replaceState(null, "", "#" + value); } catch (e) { /* file:// may refuse */ }
}

// The tabs.
var tabs = Array.prototype.slice.call(document.querySelectorAll("#tabs button"));
function showPanel(name) {
  tabs.forEach(function (tab) {
    var on = tab.getAttribute("data-panel") === name;
    tab.setAttribute("aria-selected", on ? "true" : "false");
    document.getElementById(tab.getAttribute("data-panel")).hidden = !on;
  });
  if (name === "search") { document.getElementById("search-box").focus(); loadIndex(function () {}); }
}
tabs.forEach(function (tab) {
  tab.addEventListener("click", function () { showPanel(tab.getAttribute("data-panel")); });
});

// The contents: branches below the top level start closed.
Array.prototype.slice.call(document.querySelectorAll("#contents li")).forEach(function (li) {
  var sub = li.querySelector(":scope > ul");
  if (!sub) return;
  var twisty = document.createElement("button");
  twisty.type = "button";
  twisty.className = "twisty";
  li.insertBefore(twisty, li.firstChild);
  var top = li.parentNode.classList.contains("toc");
  setOpen(li, top);
  twisty.addEventListener("click", function () { setOpen(li, li.classList.contains("closed")); });
});
function setOpen(li, open) {
  li.classList.toggle("closed", !open);
  var twisty = li.querySelector(":scope > .twisty");
  if (twisty) {
    twisty.textContent = open ? "\u25BE" : "\u25B8";
    twisty.setAttribute("aria-expanded", open ? "true" : "false");
    twisty.setAttribute("aria-label", open ? say("collapse", "Collapse") : say("expand", "Expand"));
  }
}
// Marks the contents entry of a page: the one with the same place on it,
// else the first of the same page.
function select(href) {
  var wanted = decoded(href), page = wanted.split("#")[0], best = null;
  for (var i = 0; i < tocLinks.length; ++i) {
    var h = decoded(tocLinks[i].getAttribute("href"));
    if (h === wanted) { best = tocLinks[i]; break; }
    if (!best && h.split("#")[0] === page) best = tocLinks[i];
  }
  if (current) { current.classList.remove("current"); current.removeAttribute("aria-current"); }
  current = best;
  if (!best) return;
  best.classList.add("current");
  best.setAttribute("aria-current", "page");
  for (var li = best.parentNode; li && li.id !== "contents"; li = li.parentNode)
    if (li.tagName === "LI" && li.querySelector(":scope > ul")) setOpen(li, true);
  if (best.scrollIntoView) best.scrollIntoView({ block: "nearest" });
}
function opened(href) {
  select(href);
  setHash(href);
}
document.getElementById("side").addEventListener("click", function (event) {
  var a = event.target.closest ? event.target.closest("a[target=page]") : null;
  if (a) opened(a.getAttribute("href"));
});
// Pages opened by a link inside the frame: readable from a server; from
// file:// each page is an origin of its own and the click above said it.
frame.addEventListener("load", function () {
  var href = null;
  try { href = relative(frame.contentWindow.location.href); } catch (e) { return; }
  if (href !== null && href !== "" && href.indexOf("about:") !== 0) opened(href);
});

// The search. The word rule is the index's: letters, digits, marks and
// connectors make words; Chinese characters and kana are words of their own;
// Thai and its neighbours are cut at word boundaries.
var wordChar = /[\p{L}\p{M}\p{Nd}\p{Nl}\p{No}\p{Pc}]/u;
var singleChar = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Bopomofo}\p{Script=Yi}]/u;
var complexChar = /[\p{Script=Thai}\p{Script=Lao}\p{Script=Khmer}\p{Script=Myanmar}]/u;
var markChar = /\p{M}/u;
var segmenter = (typeof Intl !== "undefined" && Intl.Segmenter) ? new Intl.Segmenter(undefined, { granularity: "word" }) : null;
function fold(word) { return word.toLowerCase().replace(/\u03C2/g, "\u03C3"); }
function kindOf(ch) {
  if (!wordChar.test(ch)) return 0;
  if (singleChar.test(ch)) return 2;
  if (complexChar.test(ch)) return 3;
  return 1;
}
function wordsOf(text) {
  var out = [], run = "", runKind = 0;
  function end() {
    if (!run) return;
    if (runKind === 3 && segmenter) {
      for (var s of segmenter.segment(run)) out.push(fold(s.segment));
    } else {
      out.push(fold(run));
    }
    run = "";
  }
  for (var ch of text) {
    var kind = kindOf(ch);
    if (run && kind !== 0 && markChar.test(ch)) kind = runKind;
    if (kind === 0) end();
    else if (kind === 2) { end(); out.push(fold(ch)); }
    else { if (run && runKind !== kind) end(); run += ch; runKind = kind; }
  }
  end();
  return out;
}
// Quoted text is a phrase; outside quotes every blank-separated piece is a
// part (a piece of several words, such as "os.path", a phrase of them). The
// last word is taken as a prefix while one is still typing it.
function parseQuery(text, lastIsPrefix) {
  var parts = [], quote = /["\u201C\u201D\u201E]/;
  function add(piece, endsText) {
    var words = wordsOf(piece);
    if (!words.length) return;
    var part = { words: words, prefix: lastIsPrefix && endsText && wordChar.test(piece.slice(-1)) };
    for (var i = 0; i < parts.length; ++i)
      if (parts[i].words.join(" ") === words.join(" ")) { parts[i].prefix = parts[i].prefix && part.prefix; return; }
    parts.push(part);
  }
  var i = 0, n = text.length;
  while (i < n) {
    var end;
    if (quote.test(text[i])) {
      end = i + 1;
      while (end < n && !quote.test(text[end])) ++end;
      add(text.substring(i + 1, end), end >= n);
      i = end + 1;
    } else if (/\s/.test(text[i])) {
      ++i;
    } else {
      end = i;
      while (end < n && !/\s/.test(text[end]) && !quote.test(text[end])) ++end;
      add(text.substring(i, end), end === n);
      i = end;
    }
  }
  return parts;
}

var index = null, termList = null, decodedTerms = new Map(), waiting = [], loading = false;
function loadIndex(then) {
  if (index) { then(); return; }
  waiting.push(then);
  if (loading) return;
  loading = true;
  function ready() {
    index = window.folivoSearchIndex;
    termList = Object.keys(index.terms);
    var calls = waiting; waiting = [];
    calls.forEach(function (f) { f(); });
  }
  if (window.folivoSearchIndex) { ready(); return; }
  status(say("loading", "Loading the search index..."));
  var s = document.createElement("script");
  s.src = indexSrc;
  s.onload = ready;
  s.onerror = function () { status(say("failed", "The search index could not be loaded.")); };
  document.body.appendChild(s);
}
// A term's postings as a Map of page -> positions.
function postings(term) {
  var known = decodedTerms.get(term);
  if (known) return known;
  var map = new Map(), text = index.terms[term], page = 0;
  if (text) text.split(";").forEach(function (item) {
    var colon = item.indexOf(":"), pos = 0, list = [];
    page += parseInt(item.substring(0, colon), 36);
    item.substring(colon + 1).split(",").forEach(function (d) { pos += parseInt(d, 36); list.push(pos); });
    map.set(page, list);
  });
  decodedTerms.set(term, map);
  return map;
}
// Every position of a word (of each word it begins, for a prefix), by page.
function wordPositions(word, prefix) {
  if (!prefix) return postings(word);
  var merged = new Map();
  termList.forEach(function (term) {
    if (term.lastIndexOf(word, 0) !== 0) return;
    postings(term).forEach(function (list, page) {
      var into = merged.get(page);
      if (!into) merged.set(page, list.slice()); else Array.prototype.push.apply(into, list);
    });
  });
  return merged;
}
// The pages holding a part: page -> occurrences (of the whole phrase).
function partHits(part) {
  var lists = part.words.map(function (w, i) { return wordPositions(w, part.prefix && i === part.words.length - 1); });
  var hits = new Map();
  lists[0].forEach(function (starts, page) {
    var others = [];
    for (var k = 1; k < lists.length; ++k) {
      var l = lists[k].get(page);
      if (!l) return;
      others.push(new Set(l));
    }
    var count = 0;
    starts.forEach(function (p) {
      for (var k = 0; k < others.length; ++k) if (!others[k].has(p + k + 1)) return;
      ++count;
    });
    if (count) hits.set(page, count);
  });
  return hits;
}
function titleHolds(titleWords, part) {
  outer: for (var i = 0; i + part.words.length <= titleWords.length; ++i) {
    for (var k = 0; k < part.words.length; ++k) {
      var w = titleWords[i + k], q = part.words[k];
      var last = part.prefix && k === part.words.length - 1;
      if (last ? w.lastIndexOf(q, 0) !== 0 : w !== q) continue outer;
    }
    return true;
  }
  return false;
}
function find(text, lastIsPrefix) {
  var parts = parseQuery(text, lastIsPrefix);
  if (!parts.length) return null;
  var found = null;
  var perPart = parts.map(partHits);
  perPart.forEach(function (hits) {
    if (!found) { found = new Map(hits); return; }
    found.forEach(function (count, page) {
      var more = hits.get(page);
      if (more) found.set(page, count + more); else found.delete(page);
    });
  });
  var results = [];
  found.forEach(function (count, page) {
    var p = index.pages[page], titleWords = wordsOf(p[1]);
    var inTitle = parts.filter(function (part) { return titleHolds(titleWords, part); }).length;
    results.push({ page: page, href: p[0], title: p[1] || decoded(p[0]), summary: p[3], titleParts: inTitle,
                   score: count / Math.sqrt(Math.max(p[2], 1)) });
  });
  results.sort(function (a, b) { return b.titleParts - a.titleParts || b.score - a.score || a.page - b.page; });
  return results;
}
function status(text) { document.getElementById("search-status").textContent = text; }
function search(text, lastIsPrefix) {
  loadIndex(function () {
    var list = document.getElementById("search-results");
    list.textContent = "";
    var results = find(text, lastIsPrefix);
    if (!results) { status(""); return; }
    var found = say("found", "Pages found:") + " " + results.length;
    status(found);
    var shown = document.createDocumentFragment();
    results.slice(0, 500).forEach(function (r) {
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = r.href; a.target = "page"; a.textContent = r.title;
      var where = document.createElement("div"); where.className = "where"; where.textContent = decoded(r.href);
      var summary = document.createElement("p"); summary.className = "summary"; summary.textContent = r.summary;
      li.appendChild(a); li.appendChild(where); li.appendChild(summary);
      shown.appendChild(li);
    });
    if (results.length > 500) status(found + " \u2013 " + say("first", "Only the first %1 are shown.").replace("%1", "500"));
    list.appendChild(shown);
  });
}
var box = document.getElementById("search-box"), timer = 0;
box.addEventListener("input", function () {
  clearTimeout(timer);
  timer = setTimeout(function () { search(box.value, !/[\s"\u201C\u201D\u201E]$/.test(box.value)); }, 150);
});
document.getElementById("search-form").addEventListener("submit", function (event) {
  event.preventDefault();
  clearTimeout(timer);
  search(box.value, false);
});

// "#search=words" opens the search with those words; "#page.html#place"
// opens that page of the help (never an address outside it).
var hash = location.hash.substring(1);
if (hash.lastIndexOf("search=", 0) === 0) {
  showPanel("search");
  box.value = decoded(hash.substring(7));
  search(box.value, false);
} else if (hash) {
  var target = relative(hash);
  if (target !== null && target !== "") { frame.src = target; select(target); }
} else {
  select(frame.getAttribute("src"));
}
})();
)js";
}

} // namespace folivo::webhelp
