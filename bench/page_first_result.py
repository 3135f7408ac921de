#!/usr/bin/python3
"""The served page's first result on screen, in milliseconds from navigation, in headless
Chromium: the README's design opened as a bookmark 20 times after 3 warm-ups; prints the median
and the slowest. page_first_result.py URL"""

import statistics
import sys

from selenium import webdriver
from selenium.webdriver.support.ui import WebDriverWait

url = sys.argv[1] + "?design=bipolar&frequency=1000&output=10&supply=15&tolerance=5"
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"]:
    options.add_argument(argument)
page = webdriver.Chrome(options=options)
times = []
try:
    for run in range(23):
        page.get(url)
        WebDriverWait(page, 10).until(lambda p: p.execute_script(
            "return performance.getEntriesByName('first-result').length > 0"))
        if run >= 3:
            times.append(page.execute_script(
                "return performance.getEntriesByName('first-result')[0].startTime"))
finally:
    page.quit()
print("%.1f %.1f" % (statistics.median(times), max(times)))
