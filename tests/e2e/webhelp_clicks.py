#!/usr/bin/python3
"""The web help driven in chromium as a reader uses it: open the frame page,
open a branch of the contents and click an entry, search a word and open a
result, follow a link to a place on another page; from file:// and from a
static web server (where the contents also follow links inside the pages), and show the About texts.
A screenshot of each step goes to SCREENSHOT_FOLDER when one is given.

Usage: webhelp_clicks.py FOLIVO_CLI [SCREENSHOT_FOLDER]
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading

from webhelp_driver import By, WebDriverWait, browser, publish

cli = sys.argv[1]
shots = sys.argv[2] if len(sys.argv) > 2 else None
failures = []


def expect(what, ok):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


BOOK = {
    "index.html":
        '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Start</title></head><body>'
        '<p>Welcome. <a id="next" href="sub%20dir/%C3%BCber%20uns.html#part">To the part</a></p></body></html>',
    "sub dir/über uns.html":
        '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Über uns</title></head><body>'
        '<p>The zebrafish swims.</p>' + '<p>filler</p>' * 200 + '<p id="part">The part</p></body></html>',
    "sub dir/more.html":
        '<!DOCTYPE html><html><head><meta charset="utf-8"><title>More</title></head><body><p>more</p></body></html>',
}


def current_entry(driver):
    marked = driver.find_elements(By.CSS_SELECTOR, "#contents a.current")
    return marked[0].text if marked else None


def frame_address(driver):
    driver.switch_to.frame("page")
    try:
        return driver.execute_script("return location.href")
    finally:
        driver.switch_to.default_content()


def run(driver, address, label, inner_links_followed):
    wait = WebDriverWait(driver, 10)
    shot = (lambda name: driver.save_screenshot(os.path.join(shots, label + "-" + name + ".png"))) if shots else (lambda name: None)
    driver.get(address)
    wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#contents .twisty"))
    expect(label + ": the start page is marked", current_entry(driver) == "Start")
    shot("1-opened")

    # The branch of the subfolder starts closed; its arrow opens it.
    more = driver.find_element(By.XPATH, "//section[@id='contents']//a[.='More']")
    expect(label + ": a closed branch hides its entries", not more.is_displayed())
    branch = more.find_element(By.XPATH, "ancestor::li[contains(@class,'closed')][1]")
    branch.find_element(By.CSS_SELECTOR, ":scope > .twisty").click()
    expect(label + ": the arrow opens the branch", more.is_displayed())
    more.click()
    wait.until(lambda d: frame_address(d).endswith("/sub%20dir/more.html"))
    expect(label + ": the clicked entry is marked", current_entry(driver) == "More")
    expect(label + ": the address names the page", driver.current_url.endswith("#sub%20dir/more.html"))
    shot("2-entry-clicked")

    # Search a word and open the result.
    driver.find_element(By.CSS_SELECTOR, "#tabs button[data-panel=search]").click()
    box = driver.find_element(By.ID, "search-box")
    box.send_keys("zebrafish\n")
    wait.until(lambda d: d.find_element(By.ID, "search-status").text == "Pages found: 1")
    shot("3-searched")
    driver.find_element(By.CSS_SELECTOR, "#search-results a").click()
    wait.until(lambda d: "%C3%BCber%20uns.html" in frame_address(d))
    expect(label + ": the result opens its page", frame_address(driver).endswith("/sub%20dir/%C3%BCber%20uns.html"))
    shot("4-result-opened")

    # A link inside a page to a place on another page.
    driver.find_element(By.CSS_SELECTOR, "#tabs button[data-panel=contents]").click()
    driver.find_element(By.XPATH, "//section[@id='contents']//a[.='Start']").click()
    wait.until(lambda d: frame_address(d).endswith("/index.html"))
    driver.switch_to.frame("page")
    driver.find_element(By.ID, "next").click()
    wait.until(lambda d: d.execute_script("return location.hash") == "#part")
    scrolled = driver.execute_script("return window.scrollY") > 0
    driver.switch_to.default_content()
    expect(label + ": the fragment link scrolls to its place", scrolled)
    if inner_links_followed:
        wait.until(lambda d: current_entry(d) == "Über uns")
        expect(label + ": the contents follow a link inside the page", current_entry(driver) == "Über uns")
    shot("5-fragment-followed")

    driver.find_element(By.CSS_SELECTOR, "#tabs button[data-panel=about]").click()
    about = driver.find_element(By.ID, "about")
    expect(label + ": the About tab shows the book's texts",
           about.is_displayed() and about.find_element(By.TAG_NAME, "h2").text == "Start")
    shot("6-about")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    work = tempfile.mkdtemp()
    try:
        site = publish(cli, work, BOOK)
        driver = browser(work, 600)
        try:
            run(driver, "file://" + os.path.join(site, "help.html"), "file", False)
            handler = functools.partial(QuietHandler, directory=site)
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            try:
                run(driver, "http://127.0.0.1:%d/help.html" % server.server_address[1], "http", True)
            finally:
                server.shutdown()
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


sys.exit(main())
