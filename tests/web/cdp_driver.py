#!/usr/bin/env python3
"""Drives Debian's headless Chromium for the browser tests of the owners' pages.

    cdp_driver.py CHROMIUM PROFILE_DIR WIDTH HEIGHT

Starts Chromium with --remote-debugging-pipe (the DevTools protocol as
NUL-terminated JSON: the browser reads fd 3 and writes fd 4), opens one page
on a phone's screen of WIDTH x HEIGHT CSS pixels, then takes one command per
line on stdin and answers each with one line of JSON on stdout:

    {"cmd": "goto", "url": U}        loads U            -> {"ok": true}
    {"cmd": "eval", "expr": E}       runs E in the page -> {"ok": true, "value": V}
    {"cmd": "submit", "expr": E}     runs E, waits for the page it loads
    {"cmd": "shot", "path": P}       the whole page as a PNG in P
    {"cmd": "quit"}

A command that fails or takes longer than 30 seconds answers
{"ok": false, "error": text}. Only the standard library is used.
"""
import base64
import fcntl
import json
import os
import select
import subprocess
import sys
import time

TIMEOUT = 30.0


class Browser:
    def __init__(self, chromium, profile, width, height):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
        high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)

        def pipes_as_3_and_4():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [chromium, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + profile,
                "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
                "--disable-background-networking", "--disable-sync", "--lang=zh-CN", "--hide-scrollbars",
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, preexec_fn=pipes_as_3_and_4, close_fds=False,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        for fd in (to_browser_r, from_browser_w, high_r, high_w):
            os.close(fd)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})

    def send(self, method, params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session and not method.startswith("Target."):
            message["sessionId"] = self.session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.to_browser, data):]
        return self.next_id

    def receive(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None):
        wanted = self.send(method, params)
        deadline = time.monotonic() + TIMEOUT
        while True:
            message = self.receive(deadline)
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message["method"])

    def wait_for_load(self):
        deadline = time.monotonic() + TIMEOUT
        while "Page.loadEventFired" not in self.events:
            message = self.receive(deadline)
            if "method" in message:
                self.events.append(message["method"])

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("the page threw: %s" % result["exceptionDetails"].get("text"))
        return result.get("result", {}).get("value")

    def goto(self, url):
        self.events.clear()
        result = self.call("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise RuntimeError(result["errorText"])
        self.wait_for_load()

    def submit(self, expression):
        self.events.clear()
        self.evaluate(expression)
        self.wait_for_load()

    def screenshot(self, path):
        metrics = self.call("Page.getLayoutMetrics")
        size = metrics["cssContentSize"]
        shot = self.call("Page.captureScreenshot",
                         {"format": "png", "captureBeyondViewport": True,
                          "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}})
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))

    def quit(self):
        try:
            self.send("Browser.close", {})
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()


def main():
    chromium, profile, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    browser = Browser(chromium, profile, width, height)
    print(json.dumps({"ok": True, "ready": True}), flush=True)
    for line in sys.stdin:
        command = json.loads(line)
        answer = {"ok": True}
        try:
            if command["cmd"] == "goto":
                browser.goto(command["url"])
            elif command["cmd"] == "eval":
                answer["value"] = browser.evaluate(command["expr"])
            elif command["cmd"] == "submit":
                browser.submit(command["expr"])
            elif command["cmd"] == "shot":
                browser.screenshot(command["path"])
            elif command["cmd"] == "quit":
                break
            else:
                raise ValueError("unknown command " + command["cmd"])
        except Exception as error:  # every failure is the test's to report
            answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
        print(json.dumps(answer, ensure_ascii=False), flush=True)
    browser.quit()


if __name__ == "__main__":
    main()
