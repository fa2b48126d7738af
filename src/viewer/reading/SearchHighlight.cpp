/*
 * Builds the JavaScript that marks search hits on a page. The C++ side turns each query part into
 * a JSON record of its words, their boundary flags and the prefix flag, and passes the list to the
 * script as its argument. The script makes one regular expression of all parts, joins the page's
 * text nodes into one string, matches against an accent-free copy of it and wraps the stretches
 * found. Offsets tie these steps together, so the string, its copy and the nodes must agree in
 * length until the wrapping begins.
 */
#include "reading/SearchHighlight.h"

#include "reading/SearchText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace folivo::reader {

namespace {

// A character of a script whose words stand without blanks: no word
// boundary is looked for next to it (as the index cuts such text).
bool StandsAlone(QChar c)
{
    // Doubling the character asks the index's own word cutter: a character that is a word by
    // itself gives two words, a letter of a spaced script gives one. The scripts listed below
    // count as standing alone whatever the cutter answers.
    const std::vector<WordSpan> words = WordsOf(QString(c) + QString(c));
    return words.size() == 2 || c.script() == QChar::Script_Thai || c.script() == QChar::Script_Lao ||
           c.script() == QChar::Script_Khmer || c.script() == QChar::Script_Myanmar;
}

} // namespace

QString SearchHighlightScript(const QStringList& parts)
{
    // Each part goes over as its words and whether each meets its neighbour
    // (or the text around it) at a word boundary.
    QJsonArray list;
    for (QString part : parts) {
        const bool prefix = part.endsWith(u'*');
        if (prefix)
            part.chop(1);
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        // A part such as "*" has no words left. It must not reach the script, which reads the
        // flags of the first word of every part. If no part remains, the script only removes the
        // old marks.
        if (words.isEmpty())
            continue;
        QJsonArray jsonWords;
        QJsonArray bounded; // per word: [boundary before, boundary after]
        for (const QString& word : words) {
            jsonWords.append(word);
            bounded.append(QJsonArray {!StandsAlone(word.front()), !StandsAlone(word.back())});
        }
        // "red fox*" becomes words [red, fox], all flags true and prefix true. The script then
        // asks for at least one separator between the words and lets letters follow "fox", so it
        // finds "red, foxes" but not "redfox". Where a flag beside the gap is false, the separator
        // is optional, because such words may touch.
        list.append(QJsonObject {{QStringLiteral("words"), jsonWords},
                                 {QStringLiteral("bounded"), bounded},
                                 {QStringLiteral("prefix"), prefix}});
    }
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    // Old marks are unwrapped and the text normalized first, so that a word split by an earlier
    // run is one node again. Accents are folded one UTF-16 unit to one unit, which keeps match
    // offsets valid in the real nodes; sharp s would grow to two, so the pattern offers it as an
    // alternative to "ss" instead. Wrapping runs from the last node and stretch back to the first,
    // because splitText would shift the offsets of what follows. A hit across elements gets
    // several marks but counts once.
    return QStringLiteral(R"JS((function (parts) {
  for (const mark of Array.from(document.querySelectorAll('mark.folivo-hit')))
    mark.replaceWith(document.createTextNode(mark.textContent));
  if (!document.body) return 0;
  document.body.normalize();
  if (parts.length === 0) return 0;
  const alone = '\\p{sc=Han}\\p{sc=Hiragana}\\p{sc=Katakana}\\p{sc=Bopomofo}\\p{sc=Yi}';
  const W = '(?:(?![' + alone + '])[\\p{L}\\p{N}\\p{M}_])';
  const sep = '[^\\p{L}\\p{N}\\p{M}_]';
  const escape = (w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  // Words are found whatever their accents, as the index finds them: the
  // query's words come folded (no accents, "ss" for sharp s), and the page's
  // text is searched in a copy of the same length whose Latin and Greek
  // letters have lost theirs; combining accents may follow any letter.
  const latinGreek = /[\p{sc=Latin}\p{sc=Greek}]/u;
  const strokes = { '\u00F8': 'o', '\u00D8': 'o', '\u0142': 'l', '\u0141': 'l', '\u0111': 'd', '\u0110': 'd',
                    '\u0127': 'h', '\u0126': 'h', '\u0131': 'i' };
  const bases = new Map();
  const baseOf = (ch) => {
    let base = bases.get(ch);
    if (base === undefined) {
      const d = ch.normalize('NFD');
      base = strokes[ch] || (d.length > 1 && latinGreek.test(d[0]) && /^[\u0300-\u036f]+$/.test(d.slice(1)) ? d[0] : ch);
      bases.set(ch, base);
    }
    return base;
  };
  const wordSource = (word) => {
    let out = '';
    for (let k = 0; k < word.length; ++k) {
      if (word[k] === 's' && word[k + 1] === 's') { out += '(?:ss|[\u00DF\u1E9E])'; ++k; }
      else out += escape(word[k]);
      if (latinGreek.test(word[k])) out += '[\u0300-\u036f]*';
    }
    return out;
  };
  const sources = parts.map((part) => {
    let source = part.bounded[0][0] ? '(?<!' + W + ')' : '';
    part.words.forEach((word, k) => {
      if (k > 0) source += sep + (part.bounded[k - 1][1] && part.bounded[k][0] ? '+' : '*');
      source += wordSource(word);
    });
    const last = part.bounded[part.words.length - 1][1];
    if (part.prefix) source += W + '*';
    if (last) source += '(?!' + W + ')';
    return source;
  });
  const pattern = new RegExp(sources.map((s) => '(?:' + s + ')').join('|'), 'giu');

  // The page's text as one string, so that a phrase is found across inline
  // elements; text of different blocks is kept apart.
  const blocks = /^(ADDRESS|ARTICLE|ASIDE|BLOCKQUOTE|BODY|CAPTION|DD|DIV|DL|DT|FIGCAPTION|FIGURE|FOOTER|FORM|H[1-6]|HEADER|LI|MAIN|NAV|OL|P|PRE|SECTION|TABLE|TBODY|TD|TH|THEAD|TR|UL)$/;
  const blockOf = (node) => {
    for (let n = node.parentNode; n; n = n.parentNode)
      if (n.nodeType === 1 && blocks.test(n.nodeName)) return n;
    return null;
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => /^(SCRIPT|STYLE|NOSCRIPT|TEXTAREA|TITLE)$/.test(n.parentNode.nodeName)
      ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT });
  const nodes = [], starts = [];
  let text = '', lastBlock;
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const block = blockOf(node);
    const before = node.previousSibling;
    if (nodes.length > 0 && (block !== lastBlock || (before && before.nodeName === 'BR'))) text += '\n';
    lastBlock = block;
    nodes.push(node);
    starts.push(text.length);
    text += node.nodeValue;
  }
  const folded = text.replace(/[^\x00-\x7f]/g, baseOf);
  // Which stretch of which text node each occurrence covers.
  const pieces = nodes.map(() => []);
  let count = 0, match;
  while ((match = pattern.exec(folded)) !== null) {
    if (match[0].length === 0) { pattern.lastIndex++; continue; }
    const from = match.index, to = from + match[0].length;
    let lo = 0, hi = nodes.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= from) lo = mid; else hi = mid - 1;
    }
    for (let k = lo; k < nodes.length && starts[k] < to; ++k) {
      const a = Math.max(from, starts[k]) - starts[k];
      const b = Math.min(to, starts[k] + nodes[k].nodeValue.length) - starts[k];
      if (b > a) pieces[k].push([a, b, count]);
    }
    ++count;
  }
  let first = null;
  for (let k = nodes.length - 1; k >= 0; --k) {
    const node = nodes[k];
    for (let p = pieces[k].length - 1; p >= 0; --p) {
      const [a, b, index] = pieces[k][p];
      if (b < node.nodeValue.length) node.splitText(b);
      const middle = a > 0 ? node.splitText(a) : node;
      const mark = document.createElement('mark');
      mark.className = 'folivo-hit';
      middle.parentNode.replaceChild(mark, middle);
      mark.appendChild(middle);
      if (index === 0) first = mark;
    }
  }
  if (first) first.scrollIntoView({ block: 'center' });
  return count;
})(%1))JS")
        .arg(json);
}

} // namespace folivo::reader
