"""Generators for the files under assets/; tools/generate_assets.py runs them all."""
