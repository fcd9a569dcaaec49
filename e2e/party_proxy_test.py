#!/usr/bin/python3
"""A party through a TLS reverse proxy: nginx, started here as this user with a prefix, a pid file
and logs of its own, runs the README's site with a self-signed certificate made here, in front of
`morv --party --public-url`; a headless Chromium that trusts that certificate alone (by the hash
of its key) opens the lobby's link, joins and answers through the proxy.

Usage: party_proxy_test.py MORV DATA_FOLDER, with NGINX the nginx program (else found on PATH).
"""

import base64
import hashlib
import os
import re
import shutil
import socket
import subprocess
import time

from party_browser_test import (TMUX, WORK, answer, asked, fail, free_port, join_room, keys,
                                open_lobby, page_text, phone, screen, start_game, wait_for)

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
NGINX = os.environ.get("NGINX") or shutil.which("nginx") or "/usr/sbin/nginx"


def certificate():
    """A self-signed certificate for localhost, in WORK; the base64 of its key's SHA-256, as
    Chromium's --ignore-certificate-errors-spki-list takes it."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost", "-keyout", f"{WORK}/key.pem",
                    "-out", f"{WORK}/cert.pem"], check=True, capture_output=True)
    key = subprocess.run(["openssl", "x509", "-in", f"{WORK}/cert.pem", "-noout", "-pubkey"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "DER"], input=key, check=True,
                         capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def readme_site(proxy_port, game_port):
    """The README's nginx site, on the loopback's `proxy_port` with the certificate of WORK, in
    front of the game's `game_port`."""
    with open(README, encoding="utf-8") as readme:
        site = re.search(r"^```nginx\n(.*?)^```$", readme.read(), re.S | re.M)
    if not site:
        fail("no nginx site in the README")
    site = site.group(1)
    for old, new in [("listen 443 ssl;", f"listen 127.0.0.1:{proxy_port} ssl;"),
                     ("listen [::]:443 ssl;", ""),
                     ("server_name party.example.org;", "server_name localhost;"),
                     ("/etc/letsencrypt/live/party.example.org/fullchain.pem", f"{WORK}/cert.pem"),
                     ("/etc/letsencrypt/live/party.example.org/privkey.pem", f"{WORK}/key.pem"),
                     ("http://127.0.0.1:8437;", f"http://127.0.0.1:{game_port};")]:
        if old not in site:
            fail(f"the README's nginx site lacks {old!r}")
        site = site.replace(old, new)
    return site


def nginx_log(kind):
    try:
        with open(f"{WORK}/nginx-{kind}.log", encoding="utf-8") as log:
            return log.read()
    except FileNotFoundError:
        return ""


def start_nginx(site, port):
    """nginx in the foreground, one process, everything it writes in WORK; the process once it
    takes connections on `port`."""
    temporary = "\n".join(f"    {kind}_temp_path {WORK}/nginx-{kind};"
                          for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    with open(f"{WORK}/nginx.conf", "w", encoding="utf-8") as conf:
        conf.write(f"daemon off;\nmaster_process off;\npid {WORK}/nginx.pid;\n"
                   f"error_log {WORK}/nginx-error.log;\nevents {{}}\n"
                   f"http {{\n    access_log {WORK}/nginx-access.log;\n{temporary}\n{site}}}\n")
    nginx = subprocess.Popen([NGINX, "-p", WORK, "-c", f"{WORK}/nginx.conf", "-e",
                              f"{WORK}/nginx-error.log"])

    def listening():
        if nginx.poll() is not None:
            fail(f"nginx ended with {nginx.returncode}: {nginx_log('error')}")
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", port)) == 0

    wait_for(listening, "nginx")
    return nginx


def main():
    proxy_port, game_port = free_port(), free_port()
    link = f"https://localhost:{proxy_port}/"
    key_hash = certificate()
    nginx = start_nginx(readme_site(proxy_port, game_port), proxy_port)
    start_game(f"--party --listen 127.0.0.1 --port {game_port} --public-url {link}")
    driver = None
    try:
        code = open_lobby(link)
        driver = phone(0, [f"--ignore-certificate-errors-spki-list={key_hash}"])
        join_room(driver, link, code, "ann")
        wait_for(lambda: "1. ann" in screen(), "ann in the lobby")
        wait_for(lambda: "Waiting for the game to start" in page_text(driver), "the seat")
        keys("Enter")
        wait_for(lambda: "Score needed to win" in screen(), "the score question")
        keys("5", "Enter")
        deadline = time.monotonic() + 60
        while "Correct choice was" not in screen():
            if time.monotonic() > deadline:
                fail("no results in time")
            ask = asked(driver)
            if ask:
                answer(driver, "ann", ask)
                wait_for(lambda: asked(driver) != ask or "Sent." in page_text(driver), "the answer")
            time.sleep(0.1)
        wait_for(lambda: "Correct choice was" in page_text(driver), "the results on the phone")
        # nginx logs a request when it ends, the WebSocket when the browser has gone.
        driver.quit()
        driver = None
        wait_for(lambda: all(request in nginx_log("access") for request in
                             ('"GET / HTTP/1.1" 200', '"GET /socket HTTP/1.1" 101')),
                 "the page and the WebSocket in nginx's log", 5)
        print("all passed")
    finally:
        if driver:
            driver.quit()
        subprocess.run(TMUX + ["kill-server"], check=False, capture_output=True)
        nginx.terminate()
        nginx.wait()
        shutil.rmtree(WORK, ignore_errors=True)


main()
