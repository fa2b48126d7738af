#!/usr/bin/python3
"""The web help's search ranks in chromium as the reader's does, on the
reader's own ranking book: a page whose title or headings name what is
searched above one that only mentions it, a title that opens with it first,
the words side by side above the words apart; the text source of a page is
never listed beside it. Its summaries start with the page's content, not
with the site's navigation around it. A screenshot of the results goes to
SCREENSHOT_FOLDER when one is given.

Usage: webhelp_ranking.py FOLIVO_CLI [SCREENSHOT_FOLDER]
"""
import os
import shutil
import sys
import tempfile

from webhelp_driver import By, WebDriverWait, browser, publish

cli = sys.argv[1]
shots = sys.argv[2] if len(sys.argv) > 2 else None

FILLER = " lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor"


def filler(times):
    return FILLER * times


def repeat(words, times):
    return "".join(" " + words + filler(1) for _ in range(times))


def page(title, body):
    # The bars a documentation generator puts around every page: their words
    # must neither be found nor open a summary.
    bars = ('<div class="related" role="navigation"><a href="index.html">navbarword</a></div>'
            '<div class="sphinxsidebar" role="navigation"><h3>Previous topic</h3>'
            '<p>sidebarword context manager asyncio</p></div>')
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + title + '</title></head><body>' + bars
            + '<div class="body" role="main">' + body + '</div>' + bars + '</body></html>')


BOOK = {
    "library/tutorial.html": page("Tutorial", "<p>" + repeat("asyncio", 30) + "</p>"),
    "whatsnew/3.4.html": page("What's New In Python 3.4",
                              "<h1>What's New</h1><h3>asyncio</h3><p>" + repeat("asyncio", 12) + "</p>"),
    "library/asyncio-dev.html": page("Developing with asyncio",
                                     "<h1>Developing with asyncio</h1><p>" + repeat("asyncio", 20) + "</p>"),
    "library/asyncio.html": page("asyncio \u2014 Asynchronous I/O",
                                 "<h1>asyncio \u2014 Asynchronous I/O</h1><p>asyncio is a library." + filler(10)
                                 + "</p>"),
    "library/cgitb.html": page("cgitb \u2014 Traceback manager for CGI scripts",
                               "<p>In this context the" + filler(3) + " manager writes.</p>"),
    "library/contextlib.html": page("contextlib \u2014 Utilities for with-statement contexts",
                                    "<h1>contextlib</h1><p>" + filler(4) + "</p><h3>Using a context manager as "
                                    "a function decorator</h3><p>context manager" + filler(4) + "</p>"),
    "library/together.html": page("Together", "<p>" + filler(5) + " a context manager " + filler(5) + "</p>"),
    "library/apart.html": page("Apart", "<p>context" + filler(10) + " manager</p>"),
    "library/os.path.html": page("os.path \u2014 Common pathname manipulations", "<p>normpath folds the path.</p>"),
    "_sources/library/os.path.rst.txt": "os.path\n=======\n\nnormpath folds the path.\n",
    "_sources/library/asyncio.rst.txt": "asyncio\n=======\n\nasyncio asyncio asyncio is a library.\n",
    "notes.txt": "normpath notes",
}

CASES = [
    # Title beats heading beats text; a title that opens with the word first.
    ("asyncio", False,
     ["library/asyncio.html", "library/asyncio-dev.html", "whatsnew/3.4.html", "library/tutorial.html"]),
    # Both words named (by a heading) beat one word in the title; then the
    # text, the words side by side before the words apart.
    ("context manager", False,
     ["library/contextlib.html", "library/cgitb.html", "library/together.html", "library/apart.html"]),
    ("manager context", False,
     ["library/contextlib.html", "library/cgitb.html", "library/together.html", "library/apart.html"]),
    # As typed, the last word a prefix: the same order.
    ("context manag", True,
     ["library/contextlib.html", "library/cgitb.html", "library/together.html", "library/apart.html"]),
    # A phrase: only where the words stand side by side.
    ('"context manager"', False, ["library/contextlib.html", "library/together.html"]),
    # The page, never its text source beside it; a text file of its own is found.
    ("normpath folds", False, ["library/os.path.html"]),
    ("normpath notes", False, ["notes.txt"]),
    # Words of the bars around the pages are no page's words.
    ("sidebarword", False, []),
    ("navbarword", False, []),
]


def search(driver, query, typing):
    """The hrefs of the results, best first, and their summaries."""
    driver.execute_script("document.getElementById('search-status').textContent = '';"
                          "document.getElementById('search-results').textContent = '';")
    box = driver.find_element(By.ID, "search-box")
    box.clear()
    box.send_keys(query)
    if not typing:
        driver.execute_script("document.getElementById('search-form').requestSubmit();")
    WebDriverWait(driver, 10).until(
        lambda d: d.find_element(By.ID, "search-status").text.startswith("Pages found:"))
    links = driver.find_elements(By.CSS_SELECTOR, "#search-results li > a")
    summaries = driver.find_elements(By.CSS_SELECTOR, "#search-results li > .summary")
    return [a.get_attribute("href").split("/site/", 1)[1] for a in links], [s.text for s in summaries]


def main():
    work = tempfile.mkdtemp()
    failures = []
    driver = None
    try:
        site = publish(cli, work, BOOK)
        driver = browser(work, 700)
        driver.get("file://" + os.path.join(site, "index.html"))  # the book has no page of that name
        driver.find_element(By.CSS_SELECTOR, "#tabs button[data-panel=search]").click()
        for query, typing, expected in CASES:
            found, summaries = search(driver, query, typing)
            ok = found == expected
            print(("ok: " if ok else "FAILED: ") + query + (" (typed)" if typing else "") +
                  ("" if ok else " gave %s" % found))
            if not ok:
                failures.append(query)
            for summary in summaries:
                if "Previous topic" in summary or "navbarword" in summary or "sidebarword" in summary:
                    print("FAILED: the summary of a result shows the bars: " + summary)
                    failures.append(summary)
        found, summaries = search(driver, "asyncio", False)
        if not summaries or not summaries[0].startswith("asyncio is a library"):
            print("FAILED: the first summary does not start with the page's text: %s" % summaries[:1])
            failures.append("summary")
        if shots:
            driver.save_screenshot(os.path.join(shots, "ranking-asyncio.png"))
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


sys.exit(main())
