#!/usr/bin/python3
"""The served page in a real headless Chromium: a bookmarked design shows with no typing; the
README's example typed shows the panel and the "As built" line `design` prints; a supply of 30 is
refused beside its field; Simulate shows the simulated line; the BOM downloads with its rows; the
page has a label on every field, fits 360 px and works in a German locale. Saves a screenshot.

browser_test.py ASTABLE ARTEFACT_DIR. Exits 77 (skipped) when Chromium, its driver or Selenium
is missing."""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(SKIPPED)

astable, artefacts = sys.argv[1], sys.argv[2]
example = ["bipolar", "--frequency", "1000", "--output", "10", "--supply", "15", "--tolerance", "5"]


def design_lines(arguments):
    run = subprocess.run([astable, "design"] + arguments, capture_output=True, text=True,
                         timeout=30)
    return run.stdout.splitlines(), run.stderr.strip()


def start_server():
    server = subprocess.Popen([astable, "serve", "--port", "0", "--jobs", "2"],
                              stderr=subprocess.PIPE, text=True)
    line = server.stderr.readline().strip()
    prefix = "astable: serving "
    if not line.startswith(prefix):
        server.kill()
        sys.exit("the server said: " + line)
    return server, line[len(prefix):]


def browser(downloads):
    chromium = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        print("chromium or chromium-driver is not installed")
        sys.exit(SKIPPED)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--lang=de-DE", "--window-size=1000,2500"]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "intl.accept_languages": "de-DE"})
    return webdriver.Chrome(service=Service(driver), options=options)


def text_of(page, element_id):
    return page.find_element(By.ID, element_id).text


def wait_for(page, what, condition, seconds=20):
    try:
        return WebDriverWait(page, seconds).until(lambda _: condition())
    except Exception:
        sys.exit("waited in vain for " + what + "; the page shows:\n" +
                 page.find_element(By.TAG_NAME, "body").text + "\nthe simulated line: " +
                 text_of(page, "simulated") + "\nthe problem: " + text_of(page, "problem"))


def check(truth, what):
    if not truth:
        sys.exit("failed: " + what)


def main():
    expected, _ = design_lines(example)
    runs_at = next(line for line in expected if line.startswith("As built"))
    _, refusal = design_lines(example[:5] + ["--supply", "30"])
    server, url = start_server()
    downloads = tempfile.mkdtemp(prefix="astable-browser-")
    page = browser(downloads)
    try:
        # A bookmarked design: its results with no typing.
        page.get(url + "?design=bipolar&frequency=1000&output=10&supply=15&tolerance=5")
        wait_for(page, "the bookmarked design", lambda: runs_at in text_of(page, "design-text"))

        page.get(url)
        check(page.execute_script(
            "return [...document.querySelectorAll('input, select, button')].every("
            "e => e.tagName === 'BUTTON' || e.labels.length > 0)"), "a label on every field")
        for name, value in [("frequency", "1000"), ("output", "10"), ("supply", "15"),
                            ("tolerance", "5")]:
            page.find_element(By.ID, name).send_keys(value)
        wait_for(page, "the typed design", lambda: runs_at in text_of(page, "design-text"))
        shown = text_of(page, "design-text").splitlines()
        for line in expected[:8]:
            check(line in shown, "the panel's line " + line)
        check("frequency=1000" in page.current_url, "the URL carries the request")

        supply = page.find_element(By.ID, "supply")
        supply.clear()
        supply.send_keys("30")
        wait_for(page, "the refusal beside the supply",
                 lambda: text_of(page, "supply-refusal") == refusal)
        supply.clear()
        supply.send_keys("15")
        wait_for(page, "the design again", lambda: text_of(page, "supply-refusal") == "" and
                 runs_at in text_of(page, "design-text"))

        page.find_element(By.ID, "solve").click()
        wait_for(page, "the ranked table", lambda: len(page.find_elements(
            By.CSS_SELECTOR, "#solve-table tbody tr")) > 0, 60)

        page.find_element(By.ID, "simulate").click()
        wait_for(page, "the simulated line",
                 lambda: text_of(page, "simulated").startswith("Simulated:"), 60)
        os.makedirs(artefacts, exist_ok=True)
        page.save_screenshot(os.path.join(artefacts, "serve-page.png"))

        page.find_element(By.ID, "download-bom").click()
        bom = os.path.join(downloads, "astable-bom.csv")
        wait_for(page, "the BOM download", lambda: os.path.exists(bom))
        with open(bom, newline="") as file:
            rows = list(csv.reader(file))
        check(rows[0] == ["designator", "value", "tolerance", "series", "dielectric"],
              "the BOM's header")
        check([row[0] for row in rows[1:]] == ["R1", "R2", "R3", "C1", "IC1"], "the BOM's parts")
        check(rows[1][1] == "4.7k" and rows[1][3] == "E24" and rows[5][1] == "NE531N",
              "the BOM's values")

        page.set_window_size(360, 800)
        time.sleep(0.3)
        width = page.execute_script("return document.documentElement.scrollWidth")
        check(width <= 360, "the page fits 360 px (it is %d px wide)" % width)
    finally:
        page.quit()
        server.terminate()
        server.wait(timeout=20)
        shutil.rmtree(downloads, ignore_errors=True)
    check(server.returncode == 143, "the server ends with 143 on SIGTERM, not %s" %
          server.returncode)
    print("the page works")


main()
