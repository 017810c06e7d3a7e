#!/usr/bin/python3
"""The program a person is typing into: a plain Tk window that writes a line
for each Enter it gets.   typing_target.py LOG"""
import sys
import tkinter

log = open(sys.argv[1], 'a', buffering=1)
root = tkinter.Tk()
root.title('typing here')
width, height = 600, 400
x = (root.winfo_screenwidth() - width) // 2
y = (root.winfo_screenheight() - height) // 2
root.geometry(f'{width}x{height}+{x}+{y}')
text = tkinter.Text(root)
text.pack(fill='both', expand=True)
text.focus_set()
text.bind('<Return>', lambda _event: log.write('enter\n'))
root.after(0, lambda: log.write('ready\n'))
root.mainloop()
