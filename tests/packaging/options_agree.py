#!/usr/bin/env python3
"""A program's --help, its manual page and its bash completion say the same.

From --help (the program's own word): the options, which of them take a value, and the
exit statuses. The manual page's OPTIONS must list exactly those options (an option with a
value shown with one), its EXIT STATUS exactly those statuses, and its SEE ALSO the other
programs' pages. The completion must offer exactly those options after "-", and files,
not options, where an option's value goes.

usage: options_agree.py NAME PROGRAM MAN_PAGE COMPLETION|- OTHER_PAGE...
"""
import os
import re
import subprocess
import sys
import tempfile


def help_of(program):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True, env=env).stdout
    options, statuses, section = {}, set(), None
    for line in text.splitlines():
        if line and not line.startswith(" "):
            section = line if line.endswith(":") else section
            continue
        if section == "Options:":
            m = re.match(r"^  (?:(-\w), |    )(--[\w-]+)(=\S+)?", line)
            if m:
                for name in filter(None, (m.group(1), m.group(2))):
                    options[name] = m.group(3) is not None
        elif section == "Exit status:":
            m = re.match(r"^  (\d+)  ", line)
            if m:
                statuses.add(m.group(1))
    return options, statuses


def sections_of(page):
    sections, name = {}, None
    for line in open(page, encoding="utf-8").read().splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def page_options(lines):
    options = {}
    for i, line in enumerate(lines):
        if line == ".TP" and i + 1 < len(lines):
            tag = lines[i + 1]
            plain = tag.replace("\\-", "-")
            for name in re.findall(r'(--[a-z][a-z-]*|(?<![\w-])-[a-zA-Z](?![\w-]))', plain.split('"')[0] + " " +
                                   " ".join(plain.split('"')[2::2])):
                options[name] = tag.startswith(".BI")
    return options


def completion_words(completion, name, words, cwd):
    function = re.search(r"^complete -F (\S+) " + re.escape(name) + "$", open(completion).read(), re.M).group(1)
    script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); ' + function +
              '; printf "%s\\n" "${COMPREPLY[@]}"')
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, "bash", completion, name] + words,
                         check=True, capture_output=True, text=True, cwd=cwd).stdout
    return [w for w in out.split("\n") if w]


def main():
    name, program, page, completion, others = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    program = os.path.abspath(program)
    completion = completion if completion == "-" else os.path.abspath(completion)
    failures = []
    options, statuses = help_of(program)
    if "--help" not in options or "--version" not in options:
        failures.append(f"--help lists no --help/--version: {sorted(options)}")

    sections = sections_of(page)
    in_page = page_options(sections.get("OPTIONS", []))
    if in_page != options:
        failures.append(f"OPTIONS of {os.path.basename(page)} {sorted(in_page.items())}, "
                        f"--help {sorted(options.items())}")
    page_statuses = {m.group(1) for line in sections.get("EXIT STATUS", []) for m in [re.match(r"^\.B (\d+)$", line)] if m}
    if page_statuses != statuses:
        failures.append(f"EXIT STATUS of the page {sorted(page_statuses)}, --help {sorted(statuses)}")
    see_also = " ".join(sections.get("SEE ALSO", [])).replace("\\-", "-")
    for other in others:
        if not re.search(r"\.BR " + re.escape(other) + r" \(1\)", see_also):
            failures.append(f"SEE ALSO does not list {other}(1)")

    if completion != "-":
        offered = completion_words(completion, name, ["-"], "/")
        if sorted(offered) != sorted(options):
            failures.append(f"the completion offers {sorted(offered)} after -, --help lists {sorted(options)}")
        with tempfile.TemporaryDirectory() as folder:
            for f in ("b c.json", "x.png"):
                open(os.path.join(folder, f), "w").close()
            for option, value in options.items():
                if not value or not option.startswith("--"):
                    continue
                for words in ([option, ""], [option, "=", ""]):
                    got = completion_words(completion, name, words, folder)
                    if any(w.startswith("-") for w in got):
                        failures.append(f"the completion offers options for the value of {' '.join(words)}: {got}")

    for failure in failures:
        print(f"FAIL {name}: {failure}")
    if not failures:
        print(f"ok   {name}: --help, {os.path.basename(page)} and the completion agree on {sorted(options)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
