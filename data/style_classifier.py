#!/usr/bin/python3
"""Measures how well a plain text classifier tells invented definitions from real ones: logistic
regression on word and character n-grams and a few marks of form, cross-validated five ways on
as many real definitions (drawn with a fixed seed) as there are invented ones. Prints the
balanced accuracy on the whole list and within each part of speech, and exits 1 if any exceeds
the ceiling; 0.5 is a coin toss.

Usage: style_classifier.py WORDS.tsv CEILING"""
import random
import sys

import numpy as np
from scipy.sparse import csr_matrix
from sklearn.feature_extraction.text import TfidfVectorizer
from sklearn.linear_model import LogisticRegression
from sklearn.metrics import balanced_accuracy_score
from sklearn.model_selection import StratifiedKFold, cross_val_predict
from sklearn.pipeline import make_pipeline, make_union
from sklearn.preprocessing import FunctionTransformer

SEED = 19
MARKS = [",", ";", " or ", "'", "-"]


def form(definitions):
    """Length in tens of characters, and whether each mark of MARKS or a capital appears."""
    rows = [
        [len(d) / 10]
        + [float(m in d) for m in MARKS]
        + [float(any(c.isupper() for c in d))]
        for d in definitions
    ]
    return csr_matrix(np.array(rows))


def balanced_accuracy(entries):
    invented = [d for _, d, b in entries if b]
    real = random.Random(SEED).sample([d for _, d, b in entries if not b], len(invented))
    texts, labels = real + invented, [0] * len(real) + [1] * len(invented)
    features = make_union(
        TfidfVectorizer(ngram_range=(1, 2), sublinear_tf=True, min_df=2),
        TfidfVectorizer(analyzer="char_wb", ngram_range=(2, 4), sublinear_tf=True, min_df=2),
        FunctionTransformer(form),
    )
    model = make_pipeline(features, LogisticRegression(max_iter=2000))
    folds = StratifiedKFold(5, shuffle=True, random_state=SEED)
    return balanced_accuracy_score(labels, cross_val_predict(model, texts, labels, cv=folds))


def main(path, ceiling):
    with open(path, encoding="latin-1") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    entries = [(speech, definition, mark == ["B"]) for _, speech, definition, *mark in rows]
    failed = False
    for scope in ("all", "noun", "verb"):
        chosen = [e for e in entries if scope == "all" or e[0] == scope]
        score = balanced_accuracy(chosen)
        failed |= score > ceiling
        print(f"{scope}: {score:.3f}{' above ' + str(ceiling) if score > ceiling else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], float(sys.argv[2])))
