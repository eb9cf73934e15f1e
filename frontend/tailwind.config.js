import plugin from "tailwindcss/plugin";

/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  theme: {
    extend: {
      colors: {
        accent: "rgb(var(--accent-rgb) / <alpha-value>)",
        ui: {
          base: "#121212",
          elevated: "#181818",
          highlight: "#242424",
          subdued: "#a7a7a7",
        },
      },
      fontFamily: {
        sans: [
          "Plus Jakarta Sans",
          "Inter",
          "-apple-system",
          "BlinkMacSystemFont",
          "Segoe UI",
          "Roboto",
          "sans-serif",
        ],
      },
      transitionTimingFunction: {
        std: "var(--ease-std)",
      },
    },
  },
  plugins: [
    // Layouts that follow the width of the view they stand in (a `view-container`), which the
    // side panels make narrower than the window.
    plugin(({ addUtilities, addVariant }) => {
      addUtilities({ ".view-container": { "container-type": "inline-size" } });
      addVariant("view-md", "@container (min-width: 600px)");
      addVariant("view-lg", "@container (min-width: 860px)");
      // Four of Home's tiles side by side still hold a word like "Downloaded" on a line.
      addVariant("view-xl", "@container (min-width: 1000px)");
    }),
  ],
};
