"""What the web help's browser tests share: chromium through selenium (the
test is skipped, exit 77, where either is not installed), and a web help
published by folivo-cli from a folder of pages written for the test."""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By  # noqa: F401 (for the tests)
    from selenium.webdriver.support.ui import WebDriverWait  # noqa: F401 (for the tests)
except ImportError:
    print("python3-selenium is not installed; skipped")
    sys.exit(77)
if not shutil.which("chromium") or not shutil.which("chromedriver"):
    print("chromium or chromium-driver is not installed; skipped")
    sys.exit(77)


def publish(cli, work, files):
    """Writes `files` (book path -> text) below WORK/book, makes a project of
    them with its contents from the pages and publishes it as web help;
    answers the site's folder."""
    book = os.path.join(work, "book")
    for name, text in files.items():
        path = os.path.join(book, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    project = os.path.join(work, "p.ebp")
    subprocess.run([cli, "new", book, "-o", project, "--auto-toc"], check=True, stdout=subprocess.DEVNULL)
    site = os.path.join(work, "site")
    subprocess.run([cli, "build", project, "--format", "web", "-o", site], check=True, stdout=subprocess.DEVNULL)
    return site


def browser(work, height):
    """Headless chromium with a profile of its own below WORK, no network of its own."""
    options = webdriver.ChromeOptions()
    for arg in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-size=1000,%d" % height,
                "--user-data-dir=" + tempfile.mkdtemp(dir=work)]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(executable_path=shutil.which("chromedriver")), options=options)
