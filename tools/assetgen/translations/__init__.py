"""The game's texts in every language besides English: one module per language, each a table
from the English file's keys (assetgen/texts.py) to that language's texts. texts.py writes each
to assets/<CODE>.lproj/Localizable.strings and refuses a table that lacks a key, names a key
English does not have, or changes a format's placeholders."""
from importlib import import_module

# Module names, in the order the game lists its languages (src/common/Language.h).
MODULES = ("de", "fr", "es", "it", "pt_BR", "nl", "pl")


def tables():
    return [import_module(f"{__name__}.{name}") for name in MODULES]
