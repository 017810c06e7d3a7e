"""Velmora for Linux used from outside, as a person or a screen reader would."""
