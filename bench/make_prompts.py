#!/usr/bin/env python3
"""Writes prompts500.txt: 500 distinct short prompts (3 to 12 words) of the
kinds people record in bulk: telephone menus, station and venue
announcements, course narration. Deterministic, so the file only changes when
this script does."""
import random
import sys

DIGITS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
DEPARTMENTS = ["sales", "billing", "technical support", "reservations", "customer service",
               "accounts", "the operator", "opening hours", "lost property", "deliveries"]
CITIES = ["Leeds", "Bristol", "York", "Glasgow", "Cardiff", "Oxford", "Dover", "Norwich",
          "Exeter", "Chester", "Bath", "Durham"]
TIMES = ["nine fifteen", "ten thirty", "eleven forty five", "noon", "two o'clock",
         "half past three", "five twenty", "seven fifty", "eight o'clock"]
PLATFORMS = ["one", "two", "three", "four", "five", "six", "nine", "twelve"]
LESSON_TOPICS = ["greetings and introductions", "ordering food", "asking for directions",
                 "numbers and prices", "the days of the week", "booking a hotel room",
                 "talking about the weather", "making an appointment", "at the pharmacy",
                 "describing your family"]
COURSE_STEPS = ["Listen and repeat.", "Now it is your turn.", "Try that once more.",
                "Well done, that was correct.", "Not quite, listen again.",
                "Let us review the new words.", "Pause the recording and practise.",
                "This is the end of the lesson."]
FIXED = [
    "Please hold the line.",
    "Your call is important to us.",
    "All our agents are busy.",
    "Thank you for calling.",
    "Please enter your account number, followed by the hash key.",
    "Sorry, I did not understand that.",
    "To hear these options again, press star.",
    "Please leave a message after the tone.",
    "Mind the gap between the train and the platform.",
    "Please keep your belongings with you at all times.",
    "The doors are closing.",
    "This train terminates here.",
    "Smoking is not permitted anywhere on the premises.",
    "The performance will begin in five minutes.",
    "Please switch off your mobile phones.",
    "Thank you, goodbye.",
]


def prompts(rng):
    yield from FIXED
    makers = [
        lambda: f"For {rng.choice(DEPARTMENTS)}, press {rng.choice(DIGITS)}.",
        lambda: f"To speak to {rng.choice(DEPARTMENTS)}, please press {rng.choice(DIGITS)}.",
        lambda: f"You are caller number {rng.choice(DIGITS)} in the queue.",
        lambda: f"Your estimated waiting time is {rng.choice(DIGITS)} minutes.",
        lambda: f"The {rng.choice(TIMES)} service to {rng.choice(CITIES)} is delayed.",
        lambda: f"The train now arriving at platform {rng.choice(PLATFORMS)} is for {rng.choice(CITIES)}.",
        lambda: f"The {rng.choice(TIMES)} to {rng.choice(CITIES)} departs from platform {rng.choice(PLATFORMS)}.",
        lambda: f"The next stop is {rng.choice(CITIES)}.",
        lambda: f"Change here for trains to {rng.choice(CITIES)} and {rng.choice(CITIES)}.",
        lambda: f"The {rng.choice(TIMES)} to {rng.choice(CITIES)} has been cancelled.",
        lambda: f"Lesson {rng.choice(DIGITS)}: {rng.choice(LESSON_TOPICS)}.",
        lambda: f"In this unit we practise {rng.choice(LESSON_TOPICS)}.",
        lambda: f"Exercise {rng.choice(DIGITS)}. {rng.choice(COURSE_STEPS)}",
        lambda: f"Your appointment is confirmed for {rng.choice(TIMES)}.",
        lambda: f"Our offices open again at {rng.choice(TIMES)} tomorrow.",
    ]
    while True:
        yield rng.choice(makers)()


def main():
    rng = random.Random(20240601)
    chosen = []
    seen = set()
    for prompt in prompts(rng):
        if prompt in seen or not 3 <= len(prompt.split()) <= 12:
            continue
        seen.add(prompt)
        chosen.append(prompt)
        if len(chosen) == 500:
            break
    path = sys.argv[1] if len(sys.argv) > 1 else "prompts500.txt"
    with open(path, "w", encoding="utf-8") as out:
        out.write("".join(p + "\n" for p in chosen))


if __name__ == "__main__":
    main()
