#!/usr/bin/python3
"""A whole party on phones in a real browser: the real binary with --party in tmux as the shared
screen, and three headless Chromium pages driven by Selenium as the phones, from the lobby to the
winner, the tmux screen and each page read at every stage (each turn's results, the score table,
the winner after the program has ended); one page reloads in the middle of a vote and comes back
to it, and another phone is replaced by a new browser, which the host hands the seat. One more page
watches as the audience, from after the doors have closed: it votes in each turn before the
players, and the results on the terminal and on that page say whether it found the real meaning.

Usage: party_browser_test.py MORV DATA_FOLDER [PICTURE]
PICTURE, when given, is where a picture of a phone's page (the chooser's word menu) is saved.
MORV_CLOCK, when set, is the time the game's clock stands at (libfaketime), so that it draws the
same words every run.
"""

import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

MORV, DATA = os.path.abspath(sys.argv[1]), sys.argv[2]
PICTURE = sys.argv[3] if len(sys.argv) > 3 else None
NAMES = ["ann", "bob", "cy"]
WORK = tempfile.mkdtemp(prefix="morv-party-e2e-")
TMUX = ["tmux", "-f", "/dev/null", "-L", f"morv-party-{os.getpid()}"]


def fail(message):
    print(f"FAIL: {message}\n--- screen ---\n{screen()}", flush=True)
    raise SystemExit(1)


def screen():
    return subprocess.run(TMUX + ["capture-pane", "-p", "-t", "e2e"], capture_output=True,
                          text=True, check=False).stdout


def keys(*names):
    subprocess.run(TMUX + ["send-keys", "-t", "e2e", *names], check=True)


def wait_for(test, what, seconds=20):
    """Waits until test() holds; a page's element not there yet is not there so far."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = test()
        except NoSuchElementException:
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail(f"waited for {what}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def phone(index, flags=()):
    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={WORK}/chromium-{index}", *flags]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    service = Service(executable_path=shutil.which("chromedriver"))
    driver = webdriver.Chrome(options=options, service=service)
    # A phone's screen, 360 pixels wide; a headless window cannot be made that narrow.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    return driver


# The shared screen in a browser: the /screen page watching the room, and one more that hides the
# room code; each checked against the terminal at every stage. The page's colours are matched to
# the terminal's as one consistent mapping, kept over the whole game.
SCREENS = {"pages": [], "colours": {}}
PAGE_CELLS = """return Array.from(document.querySelectorAll('#cells .row'), (row) =>
    Array.from(row.children, (c) => [c.textContent, c.style.color, c.style.backgroundColor,
                                     c.classList.contains('blink')]));"""
SGR = re.compile(r"\x1b\[([0-9;]*)m|(.)")


def screen_page(index, address):
    driver = phone(index)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    driver.get(address)
    return driver


def styled(state, params):
    """The SGR state after the parameters `params` of one sequence."""
    numbers = [int(p) if p else 0 for p in params.split(";")]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            state = {}
        elif n in (1, 5, 7):
            state[n] = True
        elif n in (22, 25, 27):
            state.pop({22: 1, 25: 5, 27: 7}[n], None)
        elif n in (38, 48):
            key, size = ("fore" if n == 38 else "back"), (2 if numbers[i + 1] == 5 else 4)
            state[key] = tuple(numbers[i + 2:i + size + 1]) if size == 4 else numbers[i + 2]
            i += size
        elif n in (39, 49):
            state.pop("fore" if n == 39 else "back", None)
        elif 30 <= n <= 37 or 90 <= n <= 97:
            state["fore"] = n
        elif 40 <= n <= 47 or 100 <= n <= 107:
            state["back"] = n
        i += 1
    return state


def terminal_cells():
    """The terminal's 25 rows of 80 cells as tmux holds them: (glyph, SGR state)."""
    text = subprocess.run(TMUX + ["capture-pane", "-p", "-e", "-N", "-t", "e2e"],
                          capture_output=True, text=True, check=False).stdout
    rows, state = [], {}
    for line in text.split("\n")[:25]:
        row = []
        for sequence, glyph in SGR.findall(line):
            if glyph:
                row.append((glyph, dict(state)))
            else:
                state = styled(dict(state), sequence)
        rows.append(row + [(" ", {})] * (80 - len(row)))
    return rows


def screen_difference(driver, colours, hidden=""):
    """Where the page differs from the terminal, "" where it does not: every glyph, and every colour
    as the mapping `colours` (page colour to terminal colour, one to one) has it, which this adds
    to. `hidden`: glyphs that the page may show blank where the terminal shows them."""
    page, terminal = driver.execute_script(PAGE_CELLS), terminal_cells()
    found = dict(colours)
    for r, (page_row, terminal_row) in enumerate(zip(page, terminal), 1):
        for c, ((glyph, fore, back, blink), (shown, style)) in enumerate(
                zip(page_row, terminal_row), 1):
            if glyph != shown and not (glyph == " " and shown in hidden):
                return f"row {r} column {c}: {glyph!r} on the page, {shown!r} on the terminal"
            pairs = [(("back", back), style.get("back"))]
            if glyph.strip():  # a blank's text colour does not show
                pairs.append((("fore", fore, blink),
                              (style.get("fore"), 1 in style, 5 in style, 7 in style)))
            for key, terminal_colour in pairs:
                if found.setdefault(key, terminal_colour) != terminal_colour:
                    return (f"row {r} column {c}: {key} on the page is {found[key]} and "
                            f"{terminal_colour} on the terminal")
    for kind in ("back", "fore"):
        shown = [v for k, v in found.items() if k[0] == kind]
        if len(set(shown)) != len(shown):
            return f"two colours of the page are one on the terminal: {found}"
    colours.update(found)
    return ""


def screen_follows(stage):
    """Every /screen page shows the terminal's cells, the one that hides the code too but in the
    lobby, where it shows neither the room code nor its QR code."""
    for driver, hide in SCREENS["pages"]:
        lobby = hide and "Party on phones" in screen()
        hidden = "\u2580\u2584\u2588" + SCREENS["code"] if lobby else ""
        wait_for(lambda: not screen_difference(driver, SCREENS["colours"], hidden),
                 f"the cells of /screen{'?hide-code' if hide else ''} at {stage}: "
                 f"{screen_difference(driver, SCREENS['colours'], hidden)}", 5)
        text = driver.find_element(By.ID, "cells").text
        if lobby and (SCREENS["code"] in text or any(block in text for block in hidden[:3])):
            fail(f"/screen?hide-code shows the room code in the lobby:\n{text}")


def page_text(driver):
    return driver.find_element(By.ID, "screen").text


def asked(driver):
    return driver.find_element(By.ID, "question").get_attribute("data-ask") or ""


def answer(driver, name, ask):
    buttons = driver.find_elements(By.CSS_SELECTOR, "#question button")
    if ask in ("pick", "vote"):
        buttons[0].click()
    else:
        if ask == "invent":
            driver.find_element(By.ID, "answer-text").send_keys(f"made up by {name}")
        buttons[-1].click()


def start_game(options):
    """Starts the program with `options` in tmux, in WORK with the data files beside it."""
    for name in ("word1.dat", "morv.scr"):
        shutil.copy(os.path.join(DATA, name), WORK)
    game = f"'{MORV}' {options}"
    if os.environ.get("MORV_CLOCK"):
        # A sanitizer build's runtime must come first among the libraries; libfaketime before it.
        game = ("ASAN_OPTIONS=verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC "
                f"faketime -f '{os.environ['MORV_CLOCK']}' {game}")
    subprocess.run(TMUX + ["new-session", "-d", "-x", "80", "-y", "25", "-s", "e2e", "-c", WORK,
                           f"{game}; echo EXIT=$?; sleep 600", ";", "set", "-g", "escape-time",
                           "0"],
                   check=True)


def open_lobby(link):
    """From the title to the lobby, which must show `link`; the room code."""
    wait_for(lambda: "Ver " in screen(), "the title")
    keys("Enter")
    lobby = wait_for(lambda: "Party on phones" in screen() and screen(), "the lobby")
    code = re.search(r"^║.*\s([ACDEFHJKMNPRTWXY]{5})\s+║$", lobby, re.M)
    if not code or link not in lobby:
        fail(f"no room code or {link} in the lobby")
    return code.group(1)


def join_room(driver, link, code, name):
    driver.get(f"{link}#{code}")
    wait_for(lambda: driver.find_element(By.ID, "name").is_displayed(), "the join form")
    if driver.find_element(By.ID, "room").get_attribute("value") != code:
        fail("the page did not take the room code from its address")
    driver.find_element(By.ID, "name").send_keys(name)
    driver.find_element(By.ID, "join-button").click()


def main():
    port = free_port()
    link = f"http://127.0.0.1:{port}/"
    start_game(f"--party --listen 127.0.0.1 --port {port}")
    phones, audience = [], []
    try:
        code = open_lobby(link)
        phones.extend(phone(i) for i in range(len(NAMES)))
        SCREENS["code"] = code
        for hide in (False, True):
            query = f"code={code}" + ("&hide-code" if hide else "")
            page = screen_page(len(NAMES) + 1 + hide, f"http://127.0.0.1:{port}/screen?{query}")
            SCREENS["pages"].append((page, hide))
        screen_follows("the lobby")

        def join(driver, name):
            join_room(driver, link, code, name)

        for number, (driver, name) in enumerate(zip(phones, NAMES), 1):
            join(driver, name)
            wait_for(lambda: f"{number}. {name}" in screen(), f"{name} in the lobby")
            wait_for(lambda: "Waiting for the game to start" in page_text(driver), "the seat")
        keys("Enter")
        wait_for(lambda: "Score needed to win" in screen(), "the score question")
        screen_follows("the score question")
        if "The host is setting the score" not in page_text(phones[0]):
            fail("the phones do not say what the host does")
        keys("5", "Enter")
        audience.append(phone(len(NAMES) + 3))
        watch(audience[0], port, code)
        winner = play(phones, join, audience[0])
        wait_for(lambda: "EXIT=0" in screen(), "the end with status 0", 10)
        time.sleep(1)  # the pages stay as the program left them
        for driver, _ in SCREENS["pages"]:
            if driver.find_element(By.ID, "status").text != "The game is over.":
                fail("a /screen page does not say that the game is over")
        for driver in phones + audience:
            text = page_text(driver)
            for part in ("The game is over.", f"{winner} wins!", "Total", "Thank you for playing."):
                if part not in text:
                    fail(f"the last page lacks {part!r}: {text}")
        print("all passed")
    finally:
        for driver in phones + audience + [page for page, _ in SCREENS["pages"]]:
            driver.quit()
        subprocess.run(TMUX + ["kill-server"], check=False, capture_output=True)
        shutil.rmtree(WORK, ignore_errors=True)


def watch(driver, port, code):
    driver.get(f"http://127.0.0.1:{port}/#{code}")
    wait_for(lambda: driver.find_element(By.ID, "watch-button").is_displayed(), "the join form")
    driver.find_element(By.ID, "watch-button").click()
    wait_for(lambda: "You are in the audience" in page_text(driver), "the audience's screen")


def audience_votes(driver):
    """The audience page votes once in the turn, for its first item, each of its items one on the
    shared screen's menu."""
    wait_for(lambda: asked(driver) == "vote" or "Sent." in page_text(driver), "the audience's vote")
    if asked(driver) != "vote":
        return
    buttons = driver.find_elements(By.CSS_SELECTOR, "#question button")
    shared = screen()
    for button in buttons:
        if button.text.split(". ", 1)[1][:20] not in shared:
            fail(f"the audience is offered what the menu lacks: {button.text}")
    buttons[0].click()
    wait_for(lambda: "Sent." in page_text(driver), "the audience's vote sent")


def every_page_shows(phones, parts, stage):
    for driver in phones:
        wait_for(lambda: all(p in page_text(driver) for p in parts),
                 f"{parts} on a page at {stage}")


def play(phones, join, audience):
    """Plays to the winner and gives the winner's name."""
    seen = set()
    reloaded = replaced = False
    deadline = time.monotonic() + 240
    while time.monotonic() < deadline:
        now = screen()
        if "Scores at end of round" in now:
            seen.add("scores")
            screen_follows("the score table")
            if "The host goes on: press any key." not in now:
                fail("the score table does not say who goes on")
            every_page_shows(phones, ["Player", "Total", "The host goes on with a key."],
                             "the score table")
            won = re.search(r"║\s*(\S+) wins!", now)
            if won:
                if not {"pick", "reword", "invent", "vote", "results", "reload",
                        "new phone", "audience"} <= seen:
                    fail(f"a stage was never seen: {sorted(seen)}")
                every_page_shows(phones, [f"{won.group(1)} wins!"], "the winner")
                keys("Enter")
                return won.group(1)
            keys("Enter")
            wait_for(lambda: "Scores at end of round" not in screen(), "the score table gone")
            continue
        if "Correct choice was" in now:
            seen.add("results")
            screen_follows("the results")
            if "The host goes on: press any key." not in now:
                fail("the results do not say who goes on")
            # Every phone, the chooser's too, shows the results and its own points.
            every_page_shows(phones, ["Correct choice was", "picked", "Your points this round"],
                             "the results")
            line = re.search(r"║(Audience: ([01]) of 1 found the real meaning\.)\s*║", now)
            if not line:
                fail("the results lack the audience's line")
            told = "You found the real meaning." if line.group(2) == "1" else "You did not find"
            every_page_shows([audience], [line.group(1), told], "the audience's results")
            seen.add("audience")
            keys("Enter")
            wait_for(lambda: "Correct choice was" not in screen(), "the results gone")
            continue
        for index, name in enumerate(NAMES):
            driver = phones[index]
            ask = asked(driver)
            if not ask:
                continue
            seen.add(ask)
            screen_follows(ask)
            text = page_text(driver)
            if ask == "pick":
                # The candidates are on the chooser's phone, never on the shared screen.
                if "Word selection" in now or "Choose a word" not in text:
                    fail("the word menu is not the chooser's alone")
                others = [page_text(d) for d in phones if d is not driver]
                if not all("is choosing a word" in t and "Round " in t for t in others):
                    fail("the other phones do not say who chooses")
                if PICTURE and not os.path.exists(PICTURE):
                    driver.save_screenshot(PICTURE)
            if ask == "vote":
                wait_for(lambda: "Choose a definition" in screen(), "the voting menu shared")
                audience_votes(audience)
                if not reloaded and driver is phones[1]:
                    # The phone reloads in the middle of the vote: back to its seat and its vote.
                    reloaded = True
                    driver.refresh()
                    wait_for(lambda: asked(driver) == "vote", "the vote again after a reload")
                    seen.add("reload")
                if not replaced and index == 2:
                    # The phone dies; a new browser asks for the seat by its name, in capitals.
                    replaced = True
                    driver.quit()
                    driver = phones[index] = phone(len(NAMES))
                    join(driver, name.upper())
                    wait_for(lambda: f"A new phone asks for {name.capitalize()}'s seat" in screen(),
                             "the host asked for the seat")
                    if "The host is asked to give you the seat" not in page_text(driver):
                        fail("the new phone does not say that the host is asked")
                    keys("y")
                    wait_for(lambda: asked(driver) == "vote", "the vote on the new phone")
                    seen.add("new phone")
            answer(driver, name, ask)
            wait_for(lambda: asked(driver) != ask or "Sent." in page_text(driver), "the answer")
        time.sleep(0.1)
    fail("no winner in time")


# party_proxy_test.py takes the helpers above.
if __name__ == "__main__":
    main()
