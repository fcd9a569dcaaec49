#!/usr/bin/python3
"""Finds the decoys that may be true: definitions that a menu could show beside a word they also
fit. Decoys are drawn from the played word's part of speech, so two listed words of one part of
speech are suspect when WordNet links any of their senses (one is a kind of the other, their verbs
are grouped, or WordNet points from one to the other), and a definition is suspect when it reads
close to a gloss of another listed word, or an invented one to a gloss of its own word (cosine
of their TF-IDF vectors over content words).

Each suspect pair must be in the reviewed table (word, other word, why they differ; a word
followed by " B" names its invented definition), and each row of the table must still be a
suspect pair, so that a judgement of words or wording since changed does not linger. Prints
what fails, one line each, and exits 1 if anything does.

Usage: true_decoys.py WORDS.tsv REVIEWED.tsv"""
import re
import sys
from collections import defaultdict

from sklearn.feature_extraction.text import TfidfVectorizer

WORDNET = "/usr/share/wordnet"
# Pointer symbols between two senses of one part of speech: hypernym, hyponym, instance of,
# instance, verb group, also see, similar to.
LINKS = {"@", "~", "@i", "~i", "$", "^", "&"}
# How close a definition may read to another word's gloss before someone must review it.
# Invented definitions are held closer: nothing vouches for them.
THRESHOLD = {"real": 0.5, "invented": 0.4}
STOP_WORDS = set("""a an the of to in on at by for from with without into onto upon over under
about as and or but nor not no than that which who whom whose what when where while this these
those it its he she they them their his her him one ones is are was were be been being has have
had do does did can could may might will would shall should also often especially usually very
so such some any all each other another more most up out off down itself there here how someone
something""".split())


def stem(word):
    for suffix in ("ies", "es", "s", "ed", "ing", "ly"):
        if word.endswith(suffix) and len(word) - len(suffix) >= 3:
            return word[: -len(suffix)]
    return word


def content_words(text):
    text = re.sub(r'"[^"]*"', "", text).lower().replace("'", "")
    return [stem(w) for w in re.findall(r"[a-z0-9]+", text) if w not in STOP_WORDS]


def read_list(path):
    entries = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            word, speech, definition, *mark = line.rstrip("\n").split("\t")
            entries.append((word, speech, definition, mark == ["B"]))
    return entries


def read_wordnet(speech, words):
    """The senses of the listed words: {word: [offset]}, {offset: gloss}, {offset: [linked]}."""
    senses = {}
    with open(f"{WORDNET}/index.{speech}") as index:
        for line in index:
            fields = line.split()
            if fields and fields[0] in words:
                senses[fields[0]] = [int(o) for o in fields[-int(fields[2]) :]]
    gloss, linked = {}, {}
    with open(f"{WORDNET}/data.{speech}", "rb") as data:
        for offset in sorted({o for offsets in senses.values() for o in offsets}):
            data.seek(offset)
            head, _, text = data.readline().decode().partition("| ")
            fields = head.split()
            pointers = 4 + 2 * int(fields[3], 16)
            linked[offset] = [
                int(fields[k + 1])
                for k in range(pointers + 1, pointers + 1 + 4 * int(fields[pointers]), 4)
                if fields[k] in LINKS and fields[k + 2] == fields[2]
            ]
            gloss[offset] = text.strip()
    return senses, gloss, linked


def read_reviewed(path):
    reviewed = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            first, second, reason = line.rstrip("\n").split("\t")
            reviewed[frozenset((first, second))] = (number, reason)
    return reviewed


def suspects(entries):
    """Yields (name, other word, why) for every suspect pair; name ends in " B" when invented."""
    for speech in ("noun", "verb"):
        mine = [e for e in entries if e[1] == speech]
        real = {e[0] for e in mine if not e[3]}
        senses, gloss, linked = read_wordnet(speech, real)
        owners = defaultdict(set)
        for word, offsets in senses.items():
            for offset in offsets:
                owners[offset].add(word)
        for word, offsets in senses.items():
            for offset in offsets:
                for other in {w for target in linked[offset] for w in owners[target]} - {word}:
                    if word < other:
                        yield word, other, "joined by a WordNet link"
        glossed = [(w, o) for w, offsets in senses.items() for o in offsets]
        vectors = TfidfVectorizer(analyzer=content_words, sublinear_tf=True)
        vectors.fit([e[2] for e in mine] + [gloss[o] for _, o in glossed])
        for row, column, value in close(vectors, [e[2] for e in mine], [gloss[o] for _, o in glossed]):
            word, _, definition, invented = mine[row]
            other = glossed[column][0]
            # An invented definition must not read like its own word's gloss either.
            if (other != word or invented) and value >= THRESHOLD["invented" if invented else "real"]:
                name = word + " B" if invented else word
                yield name, other, f'"{definition}" reads like its gloss ({value:.2f})'
        # Nor like the definition the list gives a word, its own or another's.
        decoys, defined = [e for e in mine if e[3]], [e for e in mine if not e[3]]
        for row, column, value in close(vectors, [e[2] for e in decoys], [e[2] for e in defined]):
            if value >= THRESHOLD["invented"]:
                word, _, definition, _ = decoys[row]
                yield word + " B", defined[column][0], f'"{definition}" reads like its meaning ({value:.2f})'


def close(vectors, texts, targets):
    """Yields (text index, target index, cosine) for every pair that shares a content word."""
    closeness = (vectors.transform(texts) @ vectors.transform(targets).T).tocoo()
    yield from zip(closeness.row, closeness.col, closeness.data)


def main(list_path, reviewed_path):
    entries = read_list(list_path)
    reviewed = read_reviewed(reviewed_path)
    problems = []
    seen, seen_all = set(), set()
    for name, other, why in suspects(entries):
        pair = frozenset((name, other))
        seen_all.add(pair)
        if pair not in reviewed and pair not in seen:
            seen.add(pair)
            problems.append(f"{name} and {other}: {why}; not in the reviewed table")
    for pair, (number, _) in sorted(reviewed.items(), key=lambda item: item[1][0]):
        if pair not in seen_all:
            problems.append(f"{reviewed_path} line {number}: no longer a suspect pair; remove it")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
