/*
 * Supplies the browser script that drives the frame page: contents tree, tabs, the page frame and
 * the search. A click in the side panel or a load in the frame ends in opened(), which marks the
 * contents entry and puts the address into the hash. The search index is fetched when first needed
 * by adding a script element, and callers wait in a queue until it is there. A query then runs
 * through parseQuery, partHits and rate, and ranks sorts the pages that contain each part. Pages
 * are compared by their address relative to the frame page, so addresses outside the help are
 * ignored.
 */
#include "webhelp/HelpAssets.h"

namespace folivo::webhelp {

// Written for any browser of the last years; no modules, so that it runs
// from file:// as well as from a server.
std::string_view HelpScript()
{
    // The element ids, data- attributes and class names used here must agree with FramePageHtml
    // and the style sheet, and the index format with SearchIndexWriter. Postings are base-36
    // differences: "3:5,2;4:1" means page 3 at positions 5 and 7, then page 7 at position 1, so
    // items must stay in ascending order. A phrase matches at p when its second word stands at p +
    // 1, its third at p + 2. Ranking compares named parts first, then title matches, and the
    // frequency score only breaks ties. The text must not contain the raw string's closing mark.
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

var index = null, termList = null, decodedTerms = new Map(), waiting = [], loading = false, averageWords = 1;
function loadIndex(then) {
  if (index) { then(); return; }
  waiting.push(then);
  if (loading) return;
  loading = true;
  function ready() {
    index = window.folivoSearchIndex;
    termList = Object.keys(index.terms);
    var words = 0;
    index.pages.forEach(function (p) { words += p[2]; });
    averageWords = Math.max(1, words / Math.max(1, index.pages.length));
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
// Every position of a word (of each word it begins, for a prefix), by page,
// and on how many pages its terms stand, counted term by term.
function wordPositions(word, prefix) {
  if (!prefix) { var one = postings(word); return { byPage: one, pages: one.size }; }
  var merged = new Map(), pages = 0;
  termList.forEach(function (term) {
    if (term.lastIndexOf(word, 0) !== 0) return;
    var list = postings(term);
    pages += list.size;
    list.forEach(function (places, page) {
      var into = merged.get(page);
      if (!into) merged.set(page, places.slice()); else Array.prototype.push.apply(into, places);
    });
  });
  return { byPage: merged, pages: pages };
}
// Where a part occurs: page -> the positions where it starts (for a phrase,
// where its words follow one another), and the pages of its rarest word.
function partHits(part) {
  var lists = part.words.map(function (w, i) { return wordPositions(w, part.prefix && i === part.words.length - 1); });
  var hits = new Map(), rarest = Infinity;
  lists.forEach(function (l) { rarest = Math.min(rarest, l.pages); });
  lists[0].byPage.forEach(function (starts, page) {
    var others = [];
    for (var k = 1; k < lists.length; ++k) {
      var l = lists[k].byPage.get(page);
      if (!l) return;
      others.push(new Set(l));
    }
    var found = starts.filter(function (p) {
      for (var k = 0; k < others.length; ++k) if (!others[k].has(p + k + 1)) return false;
      return true;
    });
    if (found.length) hits.set(page, found);
  });
  return { byPage: hits, pages: rarest };
}
// Where the words of a part first stand side by side among a title's or a
// heading's words; -1 where they do not.
function namedAt(line, part) {
  outer: for (var i = 0; i + part.words.length <= line.length; ++i) {
    for (var k = 0; k < part.words.length; ++k) {
      var w = line[i + k], q = part.words[k];
      var last = part.prefix && k === part.words.length - 1;
      if (last ? w.lastIndexOf(q, 0) !== 0 : w !== q) continue outer;
    }
    return i;
  }
  return -1;
}
// The page's title words, then each heading's, as the index names them.
function namedLines(p) {
  return (p[4] || "").split("\n").map(function (line) { return line ? line.split(" ") : []; });
}
// The fewest words a stretch of text needs to hold one occurrence of each
// part; pages that hold them thousands of times are not worth the walk.
function smallestSpan(occurrences, lengths) {
  var all = [], total = 0;
  occurrences.forEach(function (list) { total += list.length; });
  if (total > 4000) return Infinity;
  occurrences.forEach(function (list, part) { list.forEach(function (at) { all.push([at, part]); }); });
  all.sort(function (a, b) { return a[0] - b[0] || a[1] - b[1]; });
  var inWindow = occurrences.map(function () { return 0; }), covered = 0, best = Infinity, left = 0;
  for (var right = 0; right < all.length; ++right) {
    if (inWindow[all[right][1]]++ === 0) ++covered;
    while (covered === occurrences.length) {
      var end = 0;
      for (var k = left; k <= right; ++k) end = Math.max(end, all[k][0] + lengths[all[k][1]]);
      best = Math.min(best, end - all[left][0]);
      if (--inWindow[all[left][1]] === 0) --covered;
      ++left;
    }
  }
  return best;
}
// One found page, weighed as the reader weighs it: how many parts its title
// or headings name, how many its title names and how soon, then how often
// the parts occur against the page's length (rare parts weigh more) and how
// close together they stand.
function rate(page, parts, perPart) {
  var p = index.pages[page], lines = namedLines(p), pageCount = index.pages.length;
  var r = { page: page, href: p[0], title: p[1] || decoded(p[0]), summary: p[3], namedParts: 0, titleParts: 0,
            titleStart: Infinity, score: 0 };
  var lengthNorm = 1.2 * (0.25 + 0.75 * p[2] / averageWords), occurrences = [], lengths = [], needed = 0;
  parts.forEach(function (part, k) {
    var occ = perPart[k].byPage.get(page), tf = occ.length, pages = perPart[k].pages;
    var weight = Math.log(1 + (pageCount - pages + 0.5) / (pages + 0.5));
    r.score += weight * tf * 2.2 / (tf + lengthNorm);
    occurrences.push(occ);
    lengths.push(part.words.length);
    needed += part.words.length;
    var inTitle = namedAt(lines[0], part);
    if (inTitle >= 0) { ++r.titleParts; r.titleStart = Math.min(r.titleStart, inTitle); }
    if (inTitle >= 0 || lines.slice(1).some(function (line) { return namedAt(line, part) >= 0; })) ++r.namedParts;
  });
  if (parts.length > 1) {
    var span = smallestSpan(occurrences, lengths);
    r.score += 2 / (1 + (span - Math.min(span, needed)) / 4);
  }
  return r;
}
function ranks(a, b) {
  return b.namedParts - a.namedParts || b.titleParts - a.titleParts || a.titleStart - b.titleStart ||
         b.score - a.score || a.page - b.page;
}
function find(text, lastIsPrefix) {
  var parts = parseQuery(text, lastIsPrefix);
  if (!parts.length) return null;
  var perPart = parts.map(partHits), results = [];
  perPart[0].byPage.forEach(function (occ, page) {
    for (var k = 1; k < perPart.length; ++k) if (!perPart[k].byPage.has(page)) return;
    results.push(rate(page, parts, perPart));
  });
  results.sort(ranks);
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
