#!/usr/bin/env python3
"""The interface texts of res/Texts.h and their English in res/translations/nivra_en.ts.

  texts.py update            adds a new text to the .ts as unfinished, marks a text whose
                             Chinese changed as unfinished, drops texts that are gone
  texts.py set NAME ENGLISH  writes the English of the text NAME (\\n for a line break) and
                             marks it finished
  texts.py todo              lists the texts that still need their English
  texts.py check             exits 1 when a text lacks its English, an entry is unfinished or
                             obsolete, or the placeholders (%1 ..) or line ends differ
  texts.py gen HEADER SOURCE writes the build's texts::Text objects and their index

A text is translated when it holds a Chinese character; the code tables and test texts
(DATA) stay as they are. The Chinese in the .ts is the source text byte for byte."""
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEXTS = os.path.join(ROOT, "res", "Texts.h")
TS = os.path.join(ROOT, "res", "translations", "nivra_en.ts")
CONTEXT = "texts"

# Code tables and test texts: shown as they are in every language.
DATA = {
    "kAsciiTableHeader", "kAsciiTableFooter", "kAsciiDelete", "kAsciiControlNames",
    "kGbkTableHeader", "kGbkLevelLine", "kGbkExcept7F", "kChineseTestParagraphs",
    "kChineseTestLines", "kEnglishTestText", "kHexTestPattern",
}

# Texts that name a language or stand in both languages: their English keeps the Chinese.
BILINGUAL = {"kExtLanguage", "kExtLanguageChinese"}

DECL = re.compile(r"^inline constexpr (char16_t|const char16_t\*) (k\w+)\[\w*\] =(.*)$")
LITERAL = re.compile(r'u"((?:[^"\\]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], body)


def parse_texts(path=TEXTS):
    """[(name, text or None for an array)] in file order."""
    out = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        m = DECL.match(lines[i])
        if not m:
            i += 1
            continue
        kind, name, rest = m.groups()
        body = rest
        while ";" not in strip_literals(body):
            i += 1
            body += "\n" + lines[i]
        i += 1
        if kind != "char16_t":
            out.append((name, None))
            continue
        out.append((name, "".join(unescape(s) for s in LITERAL.findall(body))))
    return out


def strip_literals(text):
    return LITERAL.sub("", text)


def is_chinese(text):
    return any(0x3400 <= ord(c) <= 0x9FFF or 0xF900 <= ord(c) <= 0xFAFF for c in text)


def translatable(texts):
    return [(n, t) for n, t in texts if t is not None and n not in DATA and is_chinese(t)]


def read_ts(path=TS):
    """{name: [source, translation, type]} in file order."""
    entries = {}
    if not os.path.exists(path):
        return entries
    root = ET.parse(path).getroot()
    for message in root.iter("message"):
        name = message.findtext("comment") or ""
        tr = message.find("translation")
        entries[name] = [message.findtext("source") or "", (tr.text or "") if tr is not None else "",
                         tr.get("type", "") if tr is not None else "unfinished"]
    return entries


def xml_text(text):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return text.replace("\r", "&#13;").replace('"', "&quot;").replace("'", "&apos;")


def write_ts(entries, path=TS):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="en_US" sourcelanguage="zh_CN">', "<context>",
           f"    <name>{CONTEXT}</name>"]
    for name, (source, translation, kind) in entries.items():
        attr = f' type="{kind}"' if kind else ""
        out += ["    <message>", f"        <source>{xml_text(source)}</source>",
                f"        <comment>{name}</comment>",
                f"        <translation{attr}>{xml_text(translation)}</translation>",
                "    </message>"]
    out += ["</context>", "</TS>", ""]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def update():
    old = read_ts()
    new = {}
    for name, source in translatable(parse_texts()):
        entry = old.get(name)
        if entry is None:
            new[name] = [source, "", "unfinished"]
            print(f"new: {name}")
        elif entry[0] != source:
            new[name] = [source, entry[1], "unfinished"]
            print(f"changed: {name} (check its English)")
        else:
            new[name] = entry
    for name in old:
        if name not in new:
            print(f"dropped: {name}")
    write_ts(new)
    return 0


def set_english(name, english):
    english = english.replace("\\n", "\n").replace("\\t", "\t")
    texts = dict(translatable(parse_texts()))
    if name not in texts:
        print(f"{name} is no text of res/Texts.h that needs English", file=sys.stderr)
        return 1
    update_quietly()
    entries = read_ts()
    entries[name] = [texts[name], english, ""]
    write_ts(entries)
    problems = entry_problems(name, texts[name], entries[name])
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def update_quietly():
    stdout = sys.stdout
    sys.stdout = open(os.devnull, "w")
    try:
        update()
    finally:
        sys.stdout.close()
        sys.stdout = stdout


PLACEHOLDER = re.compile(r"%(\d+)")


def entry_problems(name, source, entry):
    ts_source, translation, kind = entry
    if ts_source != source:
        return [f"{name}: its Chinese in the .ts differs from res/Texts.h (run tools/texts.py update)"]
    if kind == "unfinished" or not translation:
        return [f"{name}: no English yet"]
    if kind:
        return [f"{name}: entry is {kind}"]
    problems = []
    if sorted(set(PLACEHOLDER.findall(source))) != sorted(set(PLACEHOLDER.findall(translation))):
        problems.append(f"{name}: the English has other placeholders than the Chinese")
    lead = lambda s: len(s) - len(s.lstrip("\n"))
    trail = lambda s: len(s) - len(s.rstrip("\n"))
    if lead(source) != lead(translation) or trail(source) != trail(translation):
        problems.append(f"{name}: the English starts or ends with other line breaks")
    if name not in BILINGUAL and is_chinese(translation):
        problems.append(f"{name}: the English holds Chinese characters")
    return problems


def check():
    texts = translatable(parse_texts())
    entries = read_ts()
    problems = []
    for name, source in texts:
        if name not in entries:
            problems.append(f"{name}: missing from {os.path.relpath(TS, ROOT)}")
            continue
        problems += entry_problems(name, source, entries[name])
    names = {n for n, _ in texts}
    problems += [f"{n}: obsolete (no such text in res/Texts.h)" for n in entries if n not in names]
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s): see tools/texts.py --help")
        return 1
    print(f"ok: {len(texts)} texts translated")
    return 0


def todo():
    entries = read_ts()
    for name, source in translatable(parse_texts()):
        entry = entries.get(name)
        if entry is None or entry_problems(name, source, entry):
            print(f"{name}\t{source!r}")
    return 0


def gen(header, source):
    texts = parse_texts()
    h = ["// Generated by tools/texts.py from res/Texts.h.", "#pragma once", "",
         '#include "res/Text.h"', "", "namespace texts {"]
    c = ["// Generated by tools/texts.py from res/Texts.h.", '#include "res/Texts.h"', "",
         "#include <iterator>", "",
         "namespace texts {", "", "const TextEntry kTextEntries[] = {"]
    index = 0
    for name, text in texts:
        if text is None or name in DATA:
            h.append(f"using source::{name};")
            continue
        h.append(f"inline constexpr Text {name}{{source::{name}, {index}}};")
        c.append(f'    {{"{name}", source::{name}}},')
        index += 1
    h += ["} // namespace texts", ""]
    c += ["};", "const int kTextEntryCount = static_cast<int>(std::size(kTextEntries));", "",
          "} // namespace texts", ""]
    for path, lines in ((header, h), (source, c)):
        text = "\n".join(lines)
        if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "update":
        return update()
    if len(argv) == 4 and argv[1] == "set":
        return set_english(argv[2], argv[3])
    if len(argv) >= 2 and argv[1] == "check":
        return check()
    if len(argv) >= 2 and argv[1] == "todo":
        return todo()
    if len(argv) == 4 and argv[1] == "gen":
        return gen(argv[2], argv[3])
    print(__doc__)
    return 0 if len(argv) >= 2 and argv[1] in ("-h", "--help") else 64


if __name__ == "__main__":
    sys.exit(main(sys.argv))
